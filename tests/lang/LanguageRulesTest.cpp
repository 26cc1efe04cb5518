// Choosing the language at start and the small text rules of the main window.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "LanguageRules.h"

namespace {

using Tags = std::vector<std::wstring>;

// Empty pieces between semicolons are dropped, blanks around a tag are kept as part of it, and
// "error", the default a read gets for a missing key, gives no tags at all.
TEST(LanguageList, SplitsAtSemicolons) {
  struct Case {
    std::wstring value;
    Tags tags;
  };
  const Case cases[] = {
      {L"English;Chinese", {L"English", L"Chinese"}},
      {L"English;;Chinese;", {L"English", L"Chinese"}},
      {L";English", {L"English"}},
      {L"English ; Chinese", {L"English ", L" Chinese"}},  // blanks belong to the tags
      {L"", {}},
      {L"error", {}},
      {L";;", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseLanguageList(c.value), c.tags) << c.value.size();
  // The file name is built verbatim as "Sealforge_" + tag + ".ini", so a kept blank ends up inside
  // the name.
  EXPECT_EQ(LanguageFileName(L" Chinese"), L"Sealforge_ Chinese.ini");
}

// A language folder held in memory.
struct FakeWorld {
  // "error" stands for a key that is missing, matching the default the real reads pass.
  std::wstring list = L"error";                 // index.ini's value
  std::wstring remembered = L"error";           // Lang.ini's value
  std::set<std::wstring> files;                 // names in Lang\ .
  // Records the path each remembered-value read is given, so the test can check which language
  // file the lookup went through.
  std::vector<std::wstring> rememberedReadWith;  // language file current at each read

  // The lambdas capture this, so the world has to outlive the returned sources, as it does within
  // one test.
  LanguageSources Sources() {
    LanguageSources s;
    s.programFolder = L"C:\\prog\\";
    s.readLanguageList = [this] { return list; };
    s.readRemembered = [this](const std::wstring& path) {
      rememberedReadWith.push_back(path);
      return remembered;
    };
    s.fileExists = [this](const std::wstring& path) {
      const std::wstring prefix = L"C:\\prog\\Lang\\";
      return path.rfind(prefix, 0) == 0 && files.count(path.substr(prefix.size())) > 0;
    };
    return s;
  }
};

// One row per situation: the expected selected file name (empty when no language is chosen), one
// check flag per listed language, and whether the menu label shows.
struct ChoiceCase {
  const char* name;
  std::wstring list;
  std::wstring remembered;
  std::set<std::wstring> files;
  std::wstring selected;
  std::vector<bool> checked;
  bool labelVisible;
};
// Lets gtest print the case name for a failing row instead of the struct's raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class LanguageChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(LanguageChoiceTest, Chooses) {
  const ChoiceCase& c = GetParam();
  FakeWorld world;
  world.list = c.list;
  world.remembered = c.remembered;
  world.files = c.files;
  const LanguageChoice choice = ChooseLanguage(world.Sources());
  EXPECT_EQ(choice.selectedLang, c.selected);
  // The ini path is the language folder plus the selected name, and stays empty when nothing is
  // selected.
  EXPECT_EQ(choice.iniPath, c.selected.empty() ? L"" : L"C:\\prog\\Lang\\" + c.selected);
  EXPECT_EQ(choice.checked, c.checked);
  EXPECT_EQ(choice.menuLabelVisible, c.labelVisible);
  // An empty item list, from a missing or empty index value, must not read the remembered choice
  // at all.
  if (!choice.itemFiles.empty()) {
    // The remembered choice is looked up through the first listed language.
    ASSERT_EQ(world.rememberedReadWith.size(), 1u);
    EXPECT_EQ(world.rememberedReadWith[0], L"C:\\prog\\Lang\\" + choice.itemFiles[0]);
  } else {
    EXPECT_TRUE(world.rememberedReadWith.empty());
  }
}

const std::wstring kEn = L"Sealforge_English.ini";
const std::wstring kZh = L"Sealforge_Chinese.ini";
const std::wstring kFr = L"Sealforge_French.ini";

// Rows to note: the remembered value is trimmed of blanks; a remembered file must exist, else the
// first listed language is taken; a remembered file that is not listed is selected yet leaves
// every flag unticked; ticking compares case for case; with a single language the label is hidden;
// and the first listed language is chosen even without its file.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoiceTest,
    testing::Values(
        ChoiceCase{"no_list", L"error", kZh, {kEn, kZh}, L"", {}, true},
        ChoiceCase{"empty_list", L"", kZh, {kEn, kZh}, L"", {}, true},
        ChoiceCase{"first_by_default", L"English;Chinese", L"error", {kEn, kZh}, kEn, {true, false}, true},
        ChoiceCase{"remembered", L"English;Chinese", kZh, {kEn, kZh}, kZh, {false, true}, true},
        ChoiceCase{"remembered_trimmed", L"English;Chinese", L"  " + kZh + L" ", {kEn, kZh}, kZh, {false, true},
                   true},
        ChoiceCase{"remembered_missing_file", L"English;Chinese", kZh, {kEn}, kEn, {true, false}, true},
        ChoiceCase{"remembered_not_listed", L"English;Chinese", kFr, {kEn, kZh, kFr}, kFr, {false, false}, true},
        ChoiceCase{"case_counts", L"English;Chinese", L"sealforge_chinese.ini", {kEn, kZh, L"sealforge_chinese.ini"},
                   L"sealforge_chinese.ini", {false, false}, true},
        ChoiceCase{"one_language_hides_label", L"English", L"error", {kEn}, kEn, {true}, false},
        // A listed language need not have its file.
        ChoiceCase{"listed_without_file", L"Klingon;English", L"error", {kEn}, L"Sealforge_Klingon.ini",
                   {true, false}, true}),
    [](const testing::TestParamInfo<ChoiceCase>& param) { return std::string(param.param.name); });

// NeedsNavIndent is expected true for the Chinese caption and false for Latin text and for the
// empty string; TitleHidesHelp finds "easy" in any case, but only with the letters next to each
// other.
TEST(TextRules, NavIndentAndEasyTitle) {
  EXPECT_TRUE(NeedsNavIndent(L"\u6dfb\u52a0\u6587\u4ef6"));  // "add files" in Chinese
  EXPECT_FALSE(NeedsNavIndent(L"Add files"));
  EXPECT_FALSE(NeedsNavIndent(L""));
  EXPECT_TRUE(TitleHidesHelp(L"Sealforge Easy 1.0"));
  EXPECT_TRUE(TitleHidesHelp(L"EASYSEAL"));
  EXPECT_FALSE(TitleHidesHelp(L"Sealforge 1.0"));
  EXPECT_FALSE(TitleHidesHelp(L"eas y"));
}

TEST(TextRules, HintBreaks) {
  // Both \n and \N become CR LF; a backslash at the end or before any other letter stays as it is,
  // so paths pass through unchanged.
  EXPECT_EQ(ExpandHintBreaks(L"a\\nb\\Nc"), L"a\r\nb\r\nc");
  EXPECT_EQ(ExpandHintBreaks(L"end\\"), L"end\\");
  EXPECT_EQ(ExpandHintBreaks(L"C:\\x"), L"C:\\x");
}

// Index 0 and any index outside 1 to 3, -1 and 4 here, fall back to the plain keys; 1 to 3 add
// their corner suffix.
TEST(TextRules, CornerKeysAndOutputList) {
  const std::map<int, std::pair<std::wstring, std::wstring>> expected = {
      {-1, {L"lbLogoTop", L"lbLogoLeft"}},
      {0, {L"lbLogoTop", L"lbLogoLeft"}},
      {1, {L"lbLogoTop_RightTop", L"lbLogoLeft_RightTop"}},
      {2, {L"lbLogoTop_LeftBottom", L"lbLogoLeft_LeftBottom"}},
      {3, {L"lbLogoTop_RightBottom", L"lbLogoLeft_RightBottom"}},
      {4, {L"lbLogoTop", L"lbLogoLeft"}},
  };
  for (const auto& [index, keys] : expected) EXPECT_EQ(FixCornerMarginKeys(index), keys) << index;
  // With four output types all four keys are listed; any other count, 3 and 0 here, starts at item
  // 1.
  EXPECT_EQ(OutputTypeKeys(4), (Tags{L"cmbOutputType0", L"cmbOutputType1", L"cmbOutputType2", L"cmbOutputType3"}));
  EXPECT_EQ(OutputTypeKeys(3), (Tags{L"cmbOutputType1", L"cmbOutputType2", L"cmbOutputType3"}));
  EXPECT_EQ(OutputTypeKeys(0), (Tags{L"cmbOutputType1", L"cmbOutputType2", L"cmbOutputType3"}));
}

}  // namespace
