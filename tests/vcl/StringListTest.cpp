/*
 * Tests the string list and its hashed variant: editing with index checks, case-blind and
 * case-sensitive lookup, splitting and joining text, change notifications, and loading and saving
 * files in several encodings. The hashed list is driven through the same edits as the plain one
 * and must give the same IndexOf results, with the plain list as the reference. OnChange fires
 * once per edit or once per BeginUpdate/EndUpdate block, while OnItemChange reports each entry
 * change at once with its index. Encoding records what a load detected and is checked after each
 * load.
 */
#include "Classes.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "SysUtils.h"
#include "VclTestSupport.h"

using namespace vcl;

namespace {

using vcltest::FileBytes;
using vcltest::PutBytes;

std::wstring TempPath(const std::wstring& name) { return vcltest::TmpPath(L"strings-" + name); }

TEST(StringList, EditingAndIndexes) {
  TStringList l;
  // Add returns the new entry's index.
  EXPECT_EQ(l.Add(L"b"), 0);
  EXPECT_EQ(l.Add(L"c"), 1);
  l.Insert(0, L"a");
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l[0], L"a");
  EXPECT_EQ(l.Strings(2), L"c");
  l.SetStrings(1, L"B");
  // Swapping the ends of a, B, c gives c, B, a.
  l.Exchange(0, 2);
  EXPECT_EQ(l.ToVector(), (std::vector<std::wstring>{L"c", L"B", L"a"}));
  // Move removes index 0 and puts it back at 2: c, B, a becomes B, a, c.
  l.Move(0, 2);
  EXPECT_EQ(l.ToVector(), (std::vector<std::wstring>{L"B", L"a", L"c"}));
  l.Delete(1);
  EXPECT_EQ(l.ToVector(), (std::vector<std::wstring>{L"B", L"c"}));
  // With two entries, 2 is out of range for Get, -1 for Delete and 3 for Insert, which accepts at
  // most Count.
  EXPECT_THROW(l.Get(2), EListError);
  EXPECT_THROW(l.Delete(-1), EListError);
  EXPECT_THROW(l.Insert(3, L"x"), EListError);
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, IndexOfIgnoresCaseUnlessTold) {
  TStringList paths;
  paths.Add(L"C:\\Media\\Clip.MP4");
  paths.Add(L"C:\\Media\\\u4e2d\u6587.avi");
  // Lookup compares whole strings without case by default, non-ASCII included; a prefix such as
  // Clip.mp is no match.
  EXPECT_EQ(paths.IndexOf(L"c:\\media\\clip.mp4"), 0);
  EXPECT_EQ(paths.IndexOf(L"C:\\MEDIA\\\u4e2d\u6587.AVI"), 1);
  EXPECT_EQ(paths.IndexOf(L"C:\\Media\\Clip.mp"), -1);
  paths.SetCaseSensitive(true);
  EXPECT_EQ(paths.IndexOf(L"c:\\media\\clip.mp4"), -1);
  EXPECT_EQ(paths.IndexOf(L"C:\\Media\\Clip.MP4"), 0);
}

// The hashed list must find exactly what the plain list finds, through every
// kind of change; the plain list's walk is the oracle.
TEST(HashedStringList, FindsWhatThePlainListFindsThroughEveryChange) {
  // The probes pair letters whose case folding differs between comparison methods, so any
  // difference between how the hash and the plain comparison fold case shows up as a mismatch.
  const std::vector<std::wstring> probes = {
      L"C:\\Media\\Clip.MP4", L"c:\\media\\clip.mp4", L"C:\\Media\\Clip.mp", L"",
      L"\u00e9t\u00e9.avi", L"\u00c9T\u00c9.AVI",      // accented letters of both cases
      L"\u0131", L"I", L"i", L"\u017f", L"S", L"s",       // dotless i and long s against ASCII
      L"\u212a", L"k", L"K", L"\u4e2d\u6587.mp3", L"\u4e2d\u6588.mp3"};
  using Step = std::function<void(TStringList&)>;
  // The steps run in order on both lists, each building on the last: the duplicate checks that
  // both report the same of the two indexes, and the case switches check that lookups follow the
  // new mode.
  const std::vector<std::pair<const char*, Step>> steps = {
      {"append", [](TStringList& l) { for (const wchar_t* t : {L"C:\\Media\\Clip.MP4", L"\u00c9t\u00e9.avi", L"I", L"s", L"\u4e2d\u6587.mp3"}) l.Add(t); }},
      {"append a duplicate", [](TStringList& l) { l.Add(L"c:\\MEDIA\\clip.mp4"); }},
      {"append the odd letters", [](TStringList& l) { for (const wchar_t* t : {L"\u0131", L"\u017f", L"\u212a", L""}) l.Add(t); }},
      {"insert at the front", [](TStringList& l) { l.Insert(0, L"\u00e9T\u00c9.AVI"); }},
      {"delete the last", [](TStringList& l) { l.Delete(l.Count() - 1); }},
      {"delete in the middle", [](TStringList& l) { l.Delete(2); }},
      {"put", [](TStringList& l) { l.Put(1, L"K"); }},
      {"exchange", [](TStringList& l) { l.Exchange(0, l.Count() - 1); }},
      {"case sensitive", [](TStringList& l) { l.SetCaseSensitive(true); }},
      {"append while case sensitive", [](TStringList& l) { l.Add(L"C:\\MEDIA\\CLIP.MP4"); }},
      {"case blind again", [](TStringList& l) { l.SetCaseSensitive(false); }},
      {"delete the last again", [](TStringList& l) { l.Delete(l.Count() - 1); }},
      {"clear", [](TStringList& l) { l.Clear(); }},
      {"append after the clear", [](TStringList& l) { l.Add(L"\u4e2d\u6588.MP3"); l.Add(L"k"); }},
  };
  TStringList plain;
  THashedStringList hashed;
  for (const auto& [name, step] : steps) {
    step(plain);
    step(hashed);
    ASSERT_EQ(hashed.ToVector(), plain.ToVector()) << name;
    // The probe's length is printed instead of the wide text itself.
    for (const auto& probe : probes) EXPECT_EQ(hashed.IndexOf(probe), plain.IndexOf(probe)) << name << " " << probe.size();
    // Every stored entry, duplicates included, must resolve to the same index in both lists.
    for (const auto& entry : plain.ToVector()) EXPECT_EQ(hashed.IndexOf(entry), plain.IndexOf(entry)) << name;
  }
}

TEST(HashedStringList, ChangeHandlerFindsTheEntryBeingAdded) {
  THashedStringList l;
  l.Add(L"a");
  std::vector<int> found;
  // The handler runs after the entry is stored, so during Add the lookup already finds b at 1
  // without case, and after Delete it no longer does.
  l.OnChange = [&](TStringList& list) { found.push_back(list.IndexOf(L"B")); };
  l.Add(L"b");
  l.Delete(1);
  EXPECT_EQ(found, (std::vector<int>{1, -1}));
  EXPECT_EQ(l.IndexOf(L"A"), 0);
  EXPECT_EQ(l.IndexOf(L"b"), -1);
}

TEST(StringList, TextSplitsEveryLineBreakAndJoinsWithCrLf) {
  TStringList l;
  // \r\n, \n and \r each end a line; the \r\n\r\n pair yields one empty entry.
  l.SetText(L"one\r\ntwo\nthree\rfour\r\n\r\nsix");
  EXPECT_EQ(l.ToVector(), (std::vector<std::wstring>{L"one", L"two", L"three", L"four", L"", L"six"}));
  // Text ends every entry with CRLF, the last one too.
  EXPECT_EQ(l.Text(), L"one\r\ntwo\r\nthree\r\nfour\r\n\r\nsix\r\n");
  // An empty text gives no entries, not one empty entry.
  l.SetText(L"");
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.Text(), L"");
}

TEST(StringList, OnChangeOncePerUpdateBlock) {
  TStringList l;
  int changes = 0;
  l.OnChange = [&](TStringList&) { ++changes; };
  l.Add(L"a");
  EXPECT_EQ(changes, 1);
  // Changes inside the block are held back and reported once at EndUpdate.
  l.BeginUpdate();
  l.Add(L"b");
  l.Add(L"c");
  l.EndUpdate();
  EXPECT_EQ(changes, 2);
  TStringList other;
  other.Add(L"x");
  // Assign replaces the whole content with a single notification.
  l.Assign(other);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(l.ToVector(), other.ToVector());
}

// A control showing the list needs every single change at once, with its
// index, even inside an update block that holds OnChange back.
TEST(StringList, OnItemChangeReportsEachEntryAtOnce) {
  TStringList l;
  std::vector<std::pair<TStringList::Change, int>> seen;
  int changes = 0;
  l.OnChange = [&](TStringList&) { ++changes; };
  l.OnItemChange = [&](TStringList::Change c, int i) { seen.emplace_back(c, i); };
  using C = TStringList::Change;
  const struct {
    const char* label;
    std::function<void()> edit;
    std::vector<std::pair<C, int>> expected;
    int onChange;
  } cases[] = {
      {"add", [&] { l.Add(L"a"); }, {{C::Insert, 0}}, 1},
      {"insert", [&] { l.Insert(0, L"b"); }, {{C::Insert, 0}}, 1},
      {"put", [&] { l.Put(1, L"A"); }, {{C::Set, 1}}, 1},
      {"exchange", [&] { l.Exchange(0, 1); }, {{C::Set, 0}, {C::Set, 1}}, 1},
      {"move", [&] { l.Move(0, 1); }, {{C::Delete, 0}, {C::Insert, 1}}, 1},
      {"update block", [&] { l.BeginUpdate(); l.Add(L"c"); l.Delete(0); l.EndUpdate(); },
       {{C::Insert, 2}, {C::Delete, 0}}, 1},
      {"clear", [&] { l.Clear(); }, {{C::Clear, -1}}, 1},
      {"clear empty", [&] { l.Clear(); }, {{C::Clear, -1}}, 0},
      {"bad index", [&] { EXPECT_THROW(l.Delete(0), EListError); }, {}, 0},
  };
  // The cases run in order on one list: a, b a, b A, A b, b A, then A c after the update block,
  // then empty; clearing an empty list still reports Clear but fires no OnChange, and a rejected
  // Delete reports nothing.
  for (const auto& c : cases) {
    seen.clear();
    changes = 0;
    c.edit();
    EXPECT_EQ(seen, c.expected) << c.label;
    EXPECT_EQ(changes, c.onChange) << c.label;
  }
}

// Each case holds the same two lines, the expected text and then B, in one encoding; the mark, or
// valid UTF-8 without one, decides the encoding reported.
TEST(StringList, LoadsEveryEncodingByItsMark) {
  const std::wstring expected = L"\u4e2d\u6587 line";
  struct Case {
    const char* name;
    std::string bytes;
    TEncoding encoding;
  } cases[] = {
      {"utf8bom", "\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87 line\r\nB", TEncoding::UTF8},
      {"utf8plain", "\xE4\xB8\xAD\xE6\x96\x87 line\nB", TEncoding::UTF8},
      {"utf16le", VCLTEST_BYTES("\xFF\xFE\x2D\x4E\x87\x65 \0l\0i\0n\0e\0\r\0\n\0B\0"), TEncoding::Unicode},
      {"utf16be", VCLTEST_BYTES("\xFE\xFF\x4E\x2D\x65\x87\0 \0l\0i\0n\0e\0\n\0B"), TEncoding::BigEndianUnicode},
  };
  for (const auto& c : cases) {
    const std::wstring path = TempPath(Utf8ToWide(c.name) + L".txt");
    ASSERT_TRUE(PutBytes(path, c.bytes));
    TStringList l;
    ASSERT_TRUE(l.LoadFromFile(path)) << c.name;
    ASSERT_EQ(l.Count(), 2) << c.name;
    EXPECT_EQ(l[0], expected) << c.name;
    EXPECT_EQ(l[1], L"B") << c.name;
    EXPECT_EQ(l.Encoding(), c.encoding) << c.name;
  }
  // Bytes that are no UTF-8 are taken in the ANSI code page.
  const std::wstring ansi = TempPath(L"ansi.txt");
  // E9 alone is not valid UTF-8, so the load falls back to the ANSI code page, compared here
  // through AnsiToWide.
  ASSERT_TRUE(PutBytes(ansi, "caf\xE9"));
  TStringList l;
  ASSERT_TRUE(l.LoadFromFile(ansi));
  EXPECT_EQ(l.Encoding(), TEncoding::Ansi);
  EXPECT_EQ(l[0], AnsiToWide("caf\xE9"));
  EXPECT_FALSE(l.LoadFromFile(TempPath(L"missing-file.txt")));
  EXPECT_EQ(l.Count(), 1);  // unchanged
}

TEST(StringList, SavesAndReloadsUnicode) {
  TStringList l;
  l.Add(L"\u4e2d\u6587");
  l.Add(L"\u00e9t\u00e9");
  const std::wstring utf8 = TempPath(L"save-utf8.txt");
  ASSERT_TRUE(l.SaveToFile(utf8));  // never loaded: UTF-8 with its mark
  // Each line, the last included, ends with CRLF after the UTF-8 mark.
  EXPECT_EQ(FileBytes(utf8), "\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87\r\n\xC3\xA9t\xC3\xA9\r\n");
  const std::wstring utf16 = TempPath(L"save-utf16.txt");
  ASSERT_TRUE(l.SaveToFile(utf16, TEncoding::Unicode));
  EXPECT_EQ(FileBytes(utf16).substr(0, 4), VCLTEST_BYTES("\xFF\xFE\x2D\x4E"));
  TStringList back;
  // Reloading finds the UTF-16 mark and reports Unicode.
  ASSERT_TRUE(back.LoadFromFile(utf16));
  EXPECT_EQ(back.ToVector(), l.ToVector());
  EXPECT_EQ(back.Encoding(), TEncoding::Unicode);
  // Saving into a folder that does not exist returns false.
  EXPECT_FALSE(l.SaveToFile(TempPath(L"no-such-folder\\x.txt")));
}

}  // namespace
