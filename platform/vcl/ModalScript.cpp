/*
 * Holds one process-wide script of modal answers behind a mutex. Push queues answers and activates
 * the script. While the script is active, the library calls Take for each modal call; Take records
 * the request and pops the front answer only when its kind matches, otherwise it answers with
 * CancelAnswer. End deactivates the script and clears all answers and records.
 */
#include "ModalScript.h"

#include <deque>
#include <mutex>

namespace vcl {
namespace {
std::mutex g_mutex;
bool g_active = false;
std::deque<ModalAnswer> g_answers;
std::vector<ModalRecord> g_asked;

ModalAnswer CancelAnswer(ModalKind kind) {
  ModalAnswer a;
  a.kind = kind;
  a.result = kind == ModalKind::MessageBox ? 2 /* IDCANCEL */ : (kind == ModalKind::Form ? 2 /* mrCancel */ : 0);
  return a;
}
}  // namespace

void ModalScript::Begin() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_active = true;
}

void ModalScript::Push(const ModalAnswer& answer) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_active = true;
  g_answers.push_back(answer);
}

void ModalScript::End() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_active = false;
  g_answers.clear();
  g_asked.clear();
}

const std::vector<ModalRecord>& ModalScript::Asked() { return g_asked; }

size_t ModalScript::Pending() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_answers.size();
}

bool ModalScript::Active() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_active;
}

std::optional<ModalAnswer> ModalScript::Take(const ModalRecord& asked) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_active) return std::nullopt;
  g_asked.push_back(asked);
  // A kind mismatch does not discard the queued answer, so the next call of the right kind still
  // receives it.
  if (g_answers.empty() || g_answers.front().kind != asked.kind) return CancelAnswer(asked.kind);
  ModalAnswer answer = g_answers.front();
  g_answers.pop_front();
  return answer;
}

}  // namespace vcl
