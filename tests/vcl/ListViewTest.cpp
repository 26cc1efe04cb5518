// The list view as the file list uses it (rows with sub-items beyond the
// columns, custom sort, custom-drawn cells, info tips, column clicks), the
// tab row and pictures.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "WindowTestSupport.h"

using namespace vcl;

namespace {

class ListViewTest : public ::testing::Test {
 protected:
  // Each test builds a borderless form with a three-column list. The list has no Parent yet, so
  // rows can be added before its window exists, and each test decides when to attach it.
  void SetUp() override {
    Application->Initialize();
    form = Create<TForm>(nullptr);
    form->BorderStyle = bsNone;
    form->SetBounds(50, 50, 500, 300);
    list = new TListView(form);
    list->RowSelect = true;
    list->SetBounds(0, 0, 480, 280);
    for (auto caption : {L"Name", L"Size", L"Time"}) list->Columns->Add()->Caption = caption;
    list->Columns->Items(0)->Width = 150;
  }
  // The list and the other parts are made with form as owner; freeing the form is the only cleanup
  // here.
  void TearDown() override { form->Free(); }

  // Four sub-items for three columns: index 0 fills the size column, index 1 the time column,
  // index 2 has no column, and index 3 holds the path that tests read back with Strings(3).
  TListItem* AddRow(const std::wstring& name, const std::wstring& size, const std::wstring& path) {
    TListItem* item = list->Items->Add();
    item->Caption = name;
    item->SubItems->Add(size);
    item->SubItems->Add(L"--");
    item->SubItems->Add(L"0");   // no column: kept all the same
    item->SubItems->Add(path);
    return item;
  }
  std::wstring CellText(int row, int column) {
    wchar_t buffer[128] = {};
    // Reads the text from the window rather than from TListItem, so it checks what the control
    // shows; texts longer than 127 characters come back cut.
    ListView_GetItemText(list->Handle, row, column, buffer, 128);
    return buffer;
  }
  void Notify(NMHDR& header, UINT code) {
    header.hwndFrom = list->Handle;
    // The control's id goes into idFrom and also as wParam, so the form can match the notification
    // to the list.
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list->Handle));
    header.code = code;
    // Sent to the form, the list's parent, so the test takes the same route as the control's own
    // notifications.
    SendMessageW(form->Handle, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  }

  TForm* form = nullptr;
  TListView* list = nullptr;
};

TEST_F(ListViewTest, RowsMadeBeforeAndAfterTheWindowShowTheirTexts) {
  AddRow(L"b.mp4", L"2 KB", L"C:\\b.mp4");
  list->Parent = form;  // the window takes the rows made so far
  AddRow(L"a.jpg", L"512 B", L"C:\\a.jpg");
  EXPECT_EQ(ListView_GetItemCount(list->Handle), 2);
  EXPECT_EQ(CellText(0, 0), L"b.mp4");
  EXPECT_EQ(CellText(0, 1), L"2 KB");
  EXPECT_EQ(CellText(1, 2), L"--");
  EXPECT_EQ(list->Items->Item(1)->SubItems->Strings(3), L"C:\\a.jpg");
  // Changing a sub-item after the window exists updates the window's cell at once.
  list->Items->Item(0)->SubItems->Put(0, L"3 KB");
  EXPECT_EQ(CellText(0, 1), L"3 KB");
  EXPECT_EQ(list->Columns->Items(0)->Width, 150);

  // Setting Selected moves ItemIndex and the item's own Selected flag.
  list->Selected = list->Items->Item(1);
  EXPECT_EQ(list->ItemIndex, 1);
  EXPECT_TRUE(list->Items->Item(1)->Selected);
  // After row 0 is deleted, the former row 1 reports index 0 and shows in the window's first row.
  list->Items->Delete(0);
  EXPECT_EQ(list->Items->Count, 1);
  EXPECT_EQ(list->Items->Item(0)->Index, 0);
  EXPECT_EQ(CellText(0, 0), L"a.jpg");
  list->Items->Clear();
  EXPECT_EQ(ListView_GetItemCount(list->Handle), 0);
  // Clearing the rows also drops the selection.
  EXPECT_EQ(list->Selected, nullptr);
}

// The alignment a column is given before the window exists is the window's too.
TEST_F(ListViewTest, ColumnAlignmentReachesTheWindow) {
  list->Columns->Items(1)->Alignment = taRightJustify;
  list->Columns->Items(2)->Alignment = taCenter;
  list->Parent = form;
  const std::pair<int, int> cases[] = {{1, LVCFMT_RIGHT}, {2, LVCFMT_CENTER}};
  // LVCFMT_JUSTIFYMASK keeps only the alignment bits of fmt, since the window may set other format
  // flags.
  for (auto [column, fmt] : cases) {
    LVCOLUMNW col{};
    col.mask = LVCF_FMT;
    ASSERT_TRUE(ListView_GetColumn(list->Handle, column, &col)) << column;
    EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, fmt) << column;
  }
}

TEST_F(ListViewTest, CustomSortReordersWindowAndItems) {
  // The same sorts run with a window and on items alone; at the end of the window pass Parent is
  // reset, so the second pass has none.
  for (bool withWindow : {true, false}) {
    list->Items->Clear();
    if (withWindow) list->Parent = form;
    AddRow(L"c", L"3", L"");
    AddRow(L"a", L"1", L"");
    AddRow(L"b", L"2", L"");
    int direction = 1;
    // direction is captured by reference, so the same lambda sorts in descending order once it is
    // set to -1.
    auto byName = [&](TListItem* x, TListItem* y) { return direction * x->Caption().compare(y->Caption()); };
    list->CustomSort(byName);
    std::wstring order;
    for (int i = 0; i < list->Items->Count; ++i) order += list->Items->Item(i)->Caption();
    EXPECT_EQ(order, L"abc");
    if (withWindow) {
      EXPECT_EQ(CellText(0, 0) + CellText(1, 0) + CellText(2, 0), L"abc");
    }
    direction = -1;
    list->CustomSort(byName);
    order.clear();
    for (int i = 0; i < list->Items->Count; ++i) order += list->Items->Item(i)->Caption();
    EXPECT_EQ(order, L"cba");
    // A comparison that never says "equal" (as the size column's) stays safe.
    list->CustomSort([](TListItem* x, TListItem* y) { return x->SubItems->Strings(0) >= y->SubItems->Strings(0) ? 1 : -1; });
    EXPECT_EQ(list->Items->Count, 3);
    if (withWindow) list->Parent = nullptr;
  }
}

// A long list sorts stably, the window shows the items' order row for row,
// and a comparison that fails loses no row.
TEST_F(ListViewTest, SortIsStableAndTheWindowFollows) {
  list->Parent = form;
  // Captions such as "3-1003": i % 7 gives seven groups, and 1000 + i keeps the number at four
  // digits, so string order matches the order in which rows were added. Group 0 holds i = 0, 7,
  // ..., 294, which is 43 rows.
  for (int i = 0; i < 300; ++i) AddRow(std::to_wstring(i % 7) + L"-" + std::to_wstring(1000 + i), L"1", L"");
  auto group = [](TListItem* item) { return item->Caption()[0]; };
  // Compares only the first character, so rows of one group are equal to the sort and must keep
  // their added order.
  list->CustomSort([&](TListItem* x, TListItem* y) { return int(group(x)) - int(group(y)); });
  for (int i = 0; i < list->Items->Count; ++i) {
    TListItem* item = list->Items->Item(i);
    EXPECT_EQ(CellText(i, 0), item->Caption());
    EXPECT_EQ(item->Index, i);
    if (i > 0) {
      const std::wstring before = list->Items->Item(i - 1)->Caption();
      // For example, "0-1000" precedes "0-1007" inside group 0, and group 0's last row "0-1294" is
      // followed by "1-1001".
      EXPECT_LT(before, item->Caption());  // group first, then the order they had
    }
  }
  // After a throwing comparison, the count and the window's rows must still agree with the items;
  // the window is sampled every 37 rows.
  list->CustomSort([](TListItem*, TListItem*) -> int { throw std::runtime_error("comparison failed"); });
  ASSERT_EQ(list->Items->Count, 300);
  for (int i = 0; i < 300; i += 37) EXPECT_EQ(CellText(i, 0), list->Items->Item(i)->Caption());
}

// Every item knows its row through inserts, deletes, sorts and a clear, in
// the window and without one; an item of another list has none.
TEST_F(ListViewTest, ItemIndexFollowsEveryChange) {
  for (bool withWindow : {true, false}) {
    list->Items->Clear();
    list->Parent = withWindow ? form : nullptr;
    // check compares the captions in order, each item's Index with its position and, when a window
    // exists, each row's text.
    auto check = [&](const std::wstring& expected, const char* step) {
      std::wstring order;
      for (int i = 0; i < list->Items->Count; ++i) {
        TListItem* item = list->Items->Item(i);
        order += item->Caption();
        EXPECT_EQ(item->Index, i) << step;
        if (withWindow) {
          EXPECT_EQ(CellText(i, 0), item->Caption()) << step;
        }
      }
      EXPECT_EQ(order, expected) << step;
    };
    for (auto name : {L"d", L"b", L"e"}) AddRow(name, L"1", L"");
    // Index is read before the changes, so the later checks show that it moves with them.
    EXPECT_EQ(list->Items->Item(2)->Index, 2);  // counted once, then moved by the changes below
    list->Items->Insert(0)->Caption = L"a";
    check(L"adbe", "insert at the front");
    list->Items->Insert(2)->Caption = L"c";
    check(L"adcbe", "insert in the middle");
    list->Items->Delete(1);
    check(L"acbe", "delete");
    list->CustomSort([](TListItem* x, TListItem* y) { return x->Caption().compare(y->Caption()); });
    check(L"abce", "sort");
    // Rows added and a caption changed between BeginUpdate and EndUpdate must all reach the window
    // after EndUpdate.
    list->Items->BeginUpdate();
    for (auto name : {L"f", L"g"}) AddRow(name, L"1", L"");
    list->Items->Item(3)->Caption = L"E";
    list->Items->EndUpdate();
    check(L"abcEfg", "rows changed while drawing was held");

    // other is a second list on the same form, so its item must not be found in list.
    TListView other(form);
    TListItem* foreign = other.Items->Add();
    EXPECT_EQ(list->Items->IndexOf(foreign), -1);
    EXPECT_EQ(list->Items->IndexOf(nullptr), -1);
    list->Items->Clear();
    check(L"", "clear");
  }
  list->Parent = nullptr;
}

TEST_F(ListViewTest, NotificationsReachTheirEvents) {
  list->Parent = form;
  AddRow(L"movie.mp4", L"1 GB", L"C:\\movie.mp4");
  TListColumn* clicked = nullptr;
  int doubleClicks = 0;
  list->OnColumnClick = [&](TObject*, TListColumn* column) { clicked = column; };
  list->OnDblClick = [&](TObject*) { ++doubleClicks; };
  // The tip joins the caption and the first sub-item; the resulting text must fit the 64-character
  // buffer the notification carries.
  list->OnInfoTip = [&](TObject*, TListItem* item, std::wstring& tip) {
    tip = item->Caption() + L"\t\n" + item->SubItems->Strings(0);
  };

  NMLISTVIEW column{};
  // iItem -1 marks a header click; iSubItem picks the column, here 2.
  column.iItem = -1;
  column.iSubItem = 2;
  Notify(column.hdr, LVN_COLUMNCLICK);
  EXPECT_EQ(clicked, list->Columns->Items(2));

  NMITEMACTIVATE activate{};
  activate.iItem = 0;
  Notify(activate.hdr, NM_DBLCLK);
  EXPECT_EQ(doubleClicks, 1);

  wchar_t text[64] = L"";
  NMLVGETINFOTIPW tip{};
  tip.pszText = text;
  tip.cchTextMax = 64;
  tip.iItem = 0;
  Notify(tip.hdr, LVN_GETINFOTIPW);
  EXPECT_STREQ(text, L"movie.mp4\t\n1 GB");
}

TEST_F(ListViewTest, CustomDrawnCellsReplaceTheControlsDrawing) {
  list->Parent = form;
  list->Color = clWhite;
  AddRow(L"movie.mp4", L"1 GB", L"C:\\movie.mp4");
  std::vector<int> drawn;
  list->OnCustomDrawSubItem = [&](TObject*, TListItem* item, int subItem, TCustomDrawState, bool& defaultDraw) {
    drawn.push_back(subItem);
    // Sub-item 0 leaves defaultDraw untouched, so the control draws it. Other cells are filled
    // red, and defaultDraw false keeps the control's own drawing off them.
    if (subItem == 0) return;  // the control draws icon and caption
    TRect r = list->SubItemRect(item, subItem);
    list->Canvas->Brush->Color = clRed;
    list->Canvas->FillRect(r);
    defaultDraw = false;
  };
  form->Show();
  TBitmap picture(480, 280);
  // WM_PRINTCLIENT draws the client area into the bitmap's DC, which raises the custom-draw events
  // without reading the screen.
  SendMessageW(list->Handle, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(picture.Canvas->Handle.Get()),
               PRF_CLIENT | PRF_ERASEBKGND);
  ASSERT_FALSE(drawn.empty());
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), 1), drawn.end());
  TRect cell = list->SubItemRect(list->Items->Item(0), 1);
  // A pixel 5 to the right of the cell's left edge, at the row's middle, must be red from the
  // handler's fill.
  EXPECT_EQ(picture.Canvas->GetPixel(cell.Left + 5, (cell.Top + cell.Bottom) / 2), clRed);
}

TEST_F(ListViewTest, SharedImageListIsNotDestroyedWithTheView) {
  HIMAGELIST shared = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
  {
    auto* images = new TImageList(form);
    // With ShareImages on, freeing the image list must leave the handle it was given alive.
    images->ShareImages = true;
    images->Handle = shared;
    list->SmallImages = images;
    list->Parent = form;
    EXPECT_EQ(ListView_GetImageList(list->Handle, LVSIL_SMALL), shared);
    list->Free();
    images->Free();
  }
  // A count of 0 from a list created empty shows the handle is still valid after both frees.
  EXPECT_EQ(ImageList_GetImageCount(shared), 0);  // still a live list
  EXPECT_TRUE(ImageList_Destroy(shared));
}

TEST_F(ListViewTest, TabRowSelectsWithoutEventFromCodeAndReportsClicks) {
  auto* tabs = new TTabControl(form);
  tabs->Parent = form;
  int changes = 0;
  tabs->OnChange = [&](TObject*) { ++changes; };
  tabs->Tabs->Add(L"Watermark");
  tabs->Tabs->Add(L"Pages");
  EXPECT_EQ(tabs->TabIndex, 0);
  // Setting TabIndex from code selects in the window but raises no OnChange, which stays at 0
  // below.
  tabs->TabIndex = 1;
  EXPECT_EQ(TabCtrl_GetCurSel(tabs->Handle), 1);
  tabs->Tabs->Clear();
  tabs->Tabs->Add(L"Watermark2");
  tabs->Tabs->Add(L"Pages2");
  tabs->TabIndex = 0;
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(TabCtrl_GetItemCount(tabs->Handle), 2);
  TabCtrl_SetCurSel(tabs->Handle, 1);
  // A TCN_SELCHANGE from the control, sent to the form, raises OnChange once, and TabIndex follows
  // the window's selection.
  NMHDR header{tabs->Handle, static_cast<UINT_PTR>(GetDlgCtrlID(tabs->Handle)), static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageW(form->Handle, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(tabs->TabIndex, 1);
}

TEST_F(ListViewTest, ImagePlacesItsPicture) {
  auto* image = new TImage(form);
  image->Parent = form;
  image->SetBounds(0, 0, 100, 50);
  TBitmap* bmp = image->Picture->Bitmap();
  bmp->SetSize(40, 20);
  bmp->Canvas->Brush->Color = clBlue;
  bmp->Canvas->FillRect(Rect(0, 0, 40, 20));
  struct Case { bool stretch, proportional, center; TRect expected; };
  // The picture is 40 x 20 in a 100 x 50 image. Centering gives (100-40)/2 = 30 and (50-20)/2 =
  // 15, so 30,15 to 70,35. A proportional stretch keeps the 2:1 ratio, which the image shares, so
  // it fills 0,0 to 100,50 with or without centering.
  for (const Case& c : {Case{false, false, false, Rect(0, 0, 40, 20)}, Case{true, false, false, Rect(0, 0, 100, 50)},
                        Case{false, false, true, Rect(30, 15, 70, 35)}, Case{true, true, false, Rect(0, 0, 100, 50)},
                        Case{true, true, true, Rect(0, 0, 100, 50)}}) {
    image->Stretch = c.stretch;
    image->Proportional = c.proportional;
    image->Center = c.center;
    EXPECT_EQ(image->DestRect(), c.expected);
  }
  image->Stretch = false;
  image->Center = false;
  TBitmap shot(100, 50);
  // Printing the form draws the picture at 0,0 in its own 40 x 20 size: (10,10) lies in the blue
  // and (60,10) lies beyond its right edge.
  SendMessageW(form->Handle, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(shot.Canvas->Handle.Get()), PRF_CLIENT);
  EXPECT_EQ(shot.Canvas->GetPixel(10, 10), clBlue);
  EXPECT_NE(shot.Canvas->GetPixel(60, 10), clBlue);
  // Auto size takes the picture's size.
  image->AutoSize = true;
  // Resizing the bitmap while AutoSize is on resizes the image too.
  image->Picture->Bitmap()->SetSize(33, 22);
  EXPECT_EQ(image->Width, 33);
  EXPECT_EQ(image->Height, 22);
}

}  // namespace
