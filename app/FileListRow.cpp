/*
 * Appends a finished row to the main window's file list and keeps the path list and the size and
 * time totals in step with it.
 */
#include "FileListRow.h"

#include "MainForm.h"

void AppendFileListRow(TfrmMain& form, const TFileListRow& row) {
  vcl::TListItem* item = form.lvFiles->Items->Add();
  form.m_straryPath->Add(row.path);
  item->Caption = row.caption;
  item->ImageIndex = row.imageIndex;
  vcl::TItemList* sub = item->SubItems;
  // Subitems go in column order: size, duration, frame size, preview kind, path.
  sub->Add(row.sizeText);
  sub->Add(row.durationText);
  sub->Add(row.frameSizeText);
  sub->Add(std::to_wstring(row.previewKind));
  sub->Add(row.path);
  form.m_nTotalSize += row.size;
  form.m_nTotalTime += row.seconds;
}

vcl::TEdit* ProjectIdEdit(TfrmMain& form) { return dynamic_cast<vcl::TEdit*>(form.FindComponent(L"edProjectID")); }
