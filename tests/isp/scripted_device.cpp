/*
 * Plays back scripted replies to feature requests and logs what was asked. Tests fill a queue of
 * answers and a set of send numbers; the two handlers consume them and append to one log, which
 * the readers copy or filter. Every method takes the same non-recursive mutex, so none of them may
 * call another.
 */
#include "tests/isp/scripted_device.h"

#include <algorithm>

namespace fakehid {

void ScriptedDevice::queueAnswer(std::vector<uint8_t> payload, uint8_t reportId) {
  std::lock_guard lock(mutex_);
  payload.insert(payload.begin(), reportId);
  answers_.emplace_back(std::move(payload));
}

void ScriptedDevice::queueNoAnswer() {
  std::lock_guard lock(mutex_);
  answers_.emplace_back(std::nullopt);
}

void ScriptedDevice::rejectSend(int sendsBefore) {
  std::lock_guard lock(mutex_);
  // Turns the relative count into an absolute send number: after 3 sends, a count of 1 stores 4,
  // which is the fifth send.
  sendsToReject_.insert(sendsSeen_ + sendsBefore);
}

void ScriptedDevice::clear() {
  std::lock_guard lock(mutex_);
  answers_.clear();
  sendsSeen_ = 0;
  sendsToReject_.clear();
  log_.clear();
}

std::vector<ScriptedDevice::Event> ScriptedDevice::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

std::vector<std::vector<uint8_t>> ScriptedDevice::sentPayloads() const {
  std::lock_guard lock(mutex_);
  std::vector<std::vector<uint8_t>> payloads;
  for (const Event& event : log_) {
    if (event.kind == Kind::Set && !event.report.empty()) {
      payloads.emplace_back(event.report.begin() + 1, event.report.end());
    }
  }
  return payloads;
}

int ScriptedDevice::fetchCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(log_.begin(), log_.end(), [](const Event& e) { return e.kind == Kind::Get; }));
}

std::size_t ScriptedDevice::pendingAnswers() const {
  std::lock_guard lock(mutex_);
  return answers_.size();
}

bool ScriptedDevice::onSetFeature(std::span<const uint8_t> report) {
  std::lock_guard lock(mutex_);
  log_.push_back({Kind::Set, {report.begin(), report.end()}, platform::clock().now()});
  // The counter advances for refused sends too, and erasing the number makes each refusal happen
  // once.
  return sendsToReject_.erase(sendsSeen_++) == 0;
}

bool ScriptedDevice::onGetFeature(std::span<uint8_t> report) {
  std::lock_guard lock(mutex_);
  const platform::Nanoseconds at = platform::clock().now();
  if (answers_.empty() || !answers_.front().has_value() || report.empty()) {
    // A scripted failure is used up here; an empty queue fails as well, and either way the fetch
    // is logged with an empty report.
    if (!answers_.empty()) answers_.pop_front();
    log_.push_back({Kind::Get, {}, at});
    return false;
  }
  const std::vector<uint8_t> answer = std::move(*answers_.front());
  answers_.pop_front();
  std::fill(report.begin(), report.end(), uint8_t{0});
  std::copy_n(answer.begin(), std::min(answer.size(), report.size()), report.begin());
  log_.push_back({Kind::Get, {report.begin(), report.end()}, at});
  return true;
}

}  // namespace fakehid
