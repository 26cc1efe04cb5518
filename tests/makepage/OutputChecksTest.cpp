// The make button's window-free rules: size limits at their exact
// boundaries, the temporary drive's choice, when the temporary drive is
// checked, and the conversation about the disc in the burner against a
// scripted drive and author.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "OutputChecks.h"

namespace {

constexpr int64_t kGiB = 1024LL * 1024 * 1024;

// The limit counts whole KiB: 4 GiB plus 1023 bytes is still accepted, while 4 GiB plus 1024
// bytes, one more full KiB, is refused.
TEST(OutputRules, ExecutableSizeLimitInWholeKiB) {
  EXPECT_FALSE(ExecutableTooLarge(4 * kGiB));
  EXPECT_FALSE(ExecutableTooLarge(4 * kGiB + 1023));
  EXPECT_TRUE(ExecutableTooLarge(4 * kGiB + 1024));
}

// For an executable the space needed is twice the total, and the flag passed by reference is set
// only when the total is above 4284481536 bytes (10 MiB below 4 GiB). For a package file the need
// is the total itself and the flag is left untouched.
TEST(OutputRules, SpaceNeededAndThePackageBesideALargeExecutable) {
  struct Case {
    int64_t total;
    bool executable;
    bool before;
    int64_t need;
    bool exeUseVlp;
  };
  // Each pair of neighbouring rows pins one boundary. 4284481536 clears a flag that was true, and
  // one byte more sets a flag that was false, so neither result can come from the old value.
  const Case cases[] = {
      {4284481536LL, true, true, 2 * 4284481536LL, false},   // exactly the threshold: cleared
      {4284481537LL, true, false, 2 * 4284481537LL, true},   // one byte more: set
      {5 * kGiB, false, true, 5 * kGiB, true},               // a package file keeps the flag as it was
      {5 * kGiB, false, false, 5 * kGiB, false},
  };
  for (const Case& c : cases) {
    // The flag starts at the case's prior value so the test can tell an unchanged flag from one
    // that was written.
    bool flag = c.before;
    EXPECT_EQ(SpaceNeeded(c.total, c.executable, flag), c.need) << c.total;
    EXPECT_EQ(flag, c.exeUseVlp) << c.total;
  }
}

// An empty list gives L"0", and a lowercase letter comes back uppercased. Only a strictly larger
// space replaces the current pick. With C 100, D 101 and E 101, D wins and E only ties it, so D is
// kept.
TEST(OutputRules, LargestFixedDriveKeepsTheFirstOfEqualOnes) {
  EXPECT_EQ(PickLargestFixedDrive({}), L"0");
  EXPECT_EQ(PickLargestFixedDrive({{L'c', 0}}), L"C");  // unreadable space still names the drive
  EXPECT_EQ(PickLargestFixedDrive({{L'C', 100}, {L'D', 100}, {L'E', 99}}), L"C");
  EXPECT_EQ(PickLargestFixedDrive({{L'C', 100}, {L'D', 101}, {L'E', 101}}), L"D");
}

// For an executable, every entry before the last two is skipped: with 4 entries that is indices 0
// and 1, with 3 entries only index 0. A package file is checked at every index listed here.
TEST(OutputRules, TemporaryDriveCheckedExceptForAnExecutableInAFolder) {
  struct Case {
    int count, index;
    bool packageFile, skipped;
  };
  const Case cases[] = {
      {4, 0, false, true},  {4, 1, false, true},   {4, 2, false, false}, {4, 3, false, false},
      {4, 0, true, false},  {4, 1, true, false},   {3, 0, false, true},  {3, 1, false, false},
      {3, 2, false, false}, {3, 0, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TempSpaceCheckSkipped(c.count, c.index, c.packageFile), c.skipped)
        << c.count << " entries, index " << c.index << (c.packageFile ? ", package file" : ", executable");
}

// A drive whose disc state follows a script, and an author who answers from
// a list. Every step is written to a log.
struct ScriptedBurner {
  // queryResult is what the query returns, and present, blank and kind are copied into the
  // BURNING_DISC_INFO. Brace initialisers below follow this field order.
  struct State {
    int32_t queryResult = 1;
    uint32_t present = 1, blank = 0, kind = 1024;
  };
  // The query pops the front state only while another one follows, so extra queries keep repeating
  // the last scripted state.
  std::deque<State> states;  // one per query; the last one stays
  // Consumed front first by ask. The test expects the list to be empty at the end.
  std::deque<int> answers;   // IDRETRY, IDCANCEL, IDYES, IDNO
  int32_t eraseResult = 1;
  std::vector<std::wstring> log;

  // The lambdas capture this, so the burner must outlive every use of the returned DiscCheckCalls.
  DiscCheckCalls Calls() {
    DiscCheckCalls c;
    c.query = [this](BURNING_DISC_INFO& info) {
      const State s = states.front();
      if (states.size() > 1) states.pop_front();
      log.push_back(L"query");
      info.nMediumKind = s.kind;
      info.nDiscPresent = s.present;
      info.nDiscBlank = s.blank;
      return s.queryResult;
    };
    c.openTray = [this] { log.push_back(L"open"); };
    c.closeTray = [this] { log.push_back(L"close"); };
    // A kind matches only on exact equality, so each State's kind value selects exactly one branch
    // of the check.
    c.isKind = [](uint32_t kind, uint32_t test) { return kind == test; };
    c.erase = [this] {
      log.push_back(L"erase");
      return eraseResult;
    };
    // The key is logged with ?yn for MB_YESNO and ?rc for any other buttons. Once the answers run
    // out, every further question gets IDCANCEL, which ends an over-long conversation instead of
    // looping.
    c.ask = [this](const wchar_t* key, UINT buttons) {
      log.push_back(std::wstring(key) + (buttons == MB_YESNO ? L"?yn" : L"?rc"));
      if (answers.empty()) return IDCANCEL;
      const int a = answers.front();
      answers.pop_front();
      return a;
    };
    c.pump = [this] { log.push_back(L"pump"); };
    return c;
  }
};

using State = ScriptedBurner::State;

TEST(DiscCheck, ConversationTable) {
  struct Case {
    const char* name;
    std::vector<State> states;
    std::vector<int> answers;
    int32_t eraseResult;
    uint32_t result;
    std::vector<std::wstring> log;
  };
  // Fields in order are query result, present, blank, kind. Here the query succeeds with a blank
  // disc present.
  const State blank{1, 1, 1, 0};
  // The query itself fails (result 0).
  const State unreadable{0, 0, 0, 0};
  // The query succeeds but reports no disc.
  const State empty{1, 0, 0, 0};
  const State writeOnce{1, 1, 0, 7};
  const State usedRW{1, 1, 0, 1024};
  const State usedCDRW{1, 1, 0, 520};
  // A result of 0 means the disc is accepted and 1 means the user gave up. A retry always opens
  // the tray, asks, closes the tray, pumps messages and queries again. A refused erase or a failed
  // erase goes back to the first question.
  const Case cases[] = {
      {"blank at once", {blank}, {}, 1, 0, {L"query"}},
      {"unreadable, then retry finds a blank disc", {unreadable, blank}, {IDRETRY}, 1, 0,
       {L"query", L"open", L"strCheckDisc1?rc", L"close", L"pump", L"query"}},
      {"no disc, cancelled", {empty}, {IDCANCEL}, 1, 1, {L"query", L"open", L"strCheckDisc2?rc"}},
      {"write-once with data, cancelled", {writeOnce}, {IDCANCEL}, 1, 1, {L"query", L"open", L"strCheckDisc5?rc"}},
      {"rewritable: erase accepted, erased disc used", {usedCDRW, blank}, {IDYES, IDYES, IDYES}, 1, 0,
       {L"query", L"strCheckDisc6?yn", L"strCheckDisc7?yn", L"erase", L"open", L"strCheckDisc8?yn", L"close",
        L"pump", L"query"}},
      {"rewritable: erase declined, then gave up", {usedRW}, {IDNO, IDCANCEL}, 1, 1,
       {L"query", L"strCheckDisc6?yn", L"open", L"strCheckDisc9?rc"}},
      {"rewritable: yes then no asks again from the top", {usedRW, usedRW}, {IDYES, IDNO, IDNO, IDCANCEL}, 1, 1,
       {L"query", L"strCheckDisc6?yn", L"strCheckDisc7?yn", L"query", L"strCheckDisc6?yn", L"open",
        L"strCheckDisc9?rc"}},
      {"erase failed: asked again from the top", {usedRW, usedRW}, {IDYES, IDYES, IDNO, IDCANCEL}, 0, 1,
       {L"query", L"strCheckDisc6?yn", L"strCheckDisc7?yn", L"erase", L"query", L"strCheckDisc6?yn", L"open",
        L"strCheckDisc9?rc"}},
      {"erased but not used", {usedRW}, {IDYES, IDYES, IDNO}, 1, 1,
       {L"query", L"strCheckDisc6?yn", L"strCheckDisc7?yn", L"erase", L"open", L"strCheckDisc8?yn"}},
  };
  for (const Case& c : cases) {
    // A fresh burner per case, so no state, answers or log carry over.
    ScriptedBurner burner;
    burner.states.assign(c.states.begin(), c.states.end());
    burner.answers.assign(c.answers.begin(), c.answers.end());
    burner.eraseResult = c.eraseResult;
    EXPECT_EQ(RunDiscCheck(burner.Calls()), c.result) << c.name;
    EXPECT_EQ(burner.log, c.log) << c.name;
    // Proves that the check asked exactly as many questions as the script answers, not fewer.
    EXPECT_TRUE(burner.answers.empty()) << c.name;
  }
}

}  // namespace
