#include "tests/dialogs/recording_view.h"

namespace dialogtest {
namespace {

template <typename Map>
auto lookUp(const Map& map, int key) -> std::optional<typename Map::mapped_type> {
  const auto found = map.find(key);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

}  // namespace

void RecordingView::setWindowTitle(const std::string& title) {
  std::lock_guard lock(mutex_);
  title_ = title;
}

void RecordingView::setControlText(int control, const std::string& text) {
  std::lock_guard lock(mutex_);
  texts_[control] = text;
}

std::string RecordingView::controlText(int control) const {
  return text(control).value_or("");
}

void RecordingView::showControl(int control, bool shown) {
  std::lock_guard lock(mutex_);
  shown_[control] = shown;
}

void RecordingView::enableControl(int control, bool enabled) {
  std::lock_guard lock(mutex_);
  enabled_[control] = enabled;
}

void RecordingView::setChecked(int control, bool checked) {
  std::lock_guard lock(mutex_);
  checked_[control] = checked;
}

void RecordingView::focusControl(int) {}

void RecordingView::setStatusText(int control, const std::string& text) {
  std::function<void(int, const std::string&)> watcher;
  {
    std::lock_guard lock(mutex_);
    status_[control].text = text;
    watcher = statusTextWatcher_;
  }
  if (watcher) watcher(control, text);
}

void RecordingView::watchStatusTexts(std::function<void(int, const std::string&)> watcher) {
  std::lock_guard lock(mutex_);
  statusTextWatcher_ = std::move(watcher);
}

void RecordingView::setStatusTextColour(int control, app::Rgb colour) {
  std::lock_guard lock(mutex_);
  status_[control].textColour = colour;
}

void RecordingView::setStatusBackground(int control, app::Rgb colour) {
  std::lock_guard lock(mutex_);
  status_[control].background = colour;
}

void RecordingView::setStatusFontHeight(int control, int pixels) {
  std::lock_guard lock(mutex_);
  status_[control].fontHeight = pixels;
}

bool RecordingView::showMessage(const app::MessageBoxRequest& request) {
  std::lock_guard lock(mutex_);
  messages_.push_back(request);
  return messageAnswer_;
}

void RecordingView::answerMessages(bool accept) {
  std::lock_guard lock(mutex_);
  messageAnswer_ = accept;
}

std::optional<std::string> RecordingView::chooseFileToOpen(const app::OpenFileRequest& request) {
  std::lock_guard lock(mutex_);
  lastOpenFile_ = request;
  return fileAnswer_;
}

void RecordingView::answerFileChooser(std::optional<std::string> answer) {
  std::lock_guard lock(mutex_);
  fileAnswer_ = std::move(answer);
}

void RecordingView::createDebugWindow() {
  std::lock_guard lock(mutex_);
  ++debugWindows_;
}

bool RecordingView::debugWindowShown() const {
  std::lock_guard lock(mutex_);
  return debugShown_;
}

void RecordingView::showDebugWindow(bool shown) {
  std::lock_guard lock(mutex_);
  debugShown_ = shown;
}

void RecordingView::postMessage(uint32_t message) {
  std::lock_guard lock(mutex_);
  postedMessages_.push_back(message);
  queue_.push_back([message](const std::function<void(uint32_t)>& dispatch) { dispatch(message); });
}

void RecordingView::postKeyPress(uint32_t key) {
  std::lock_guard lock(mutex_);
  postedKeys_.push_back(key);
  queue_.push_back([this, key](const std::function<void(uint32_t)>&) {
    std::function<bool(uint32_t)> filter;
    {
      std::lock_guard lock(mutex_);
      filter = keyFilter_;
    }
    if (filter) filter(key);
  });
}

void RecordingView::setKeyFilter(std::function<bool(uint32_t)> filter) {
  std::lock_guard lock(mutex_);
  keyFilter_ = std::move(filter);
}

std::vector<uint32_t> RecordingView::postedKeys() const {
  std::lock_guard lock(mutex_);
  return postedKeys_;
}

void RecordingView::postToWindowThread(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  queue_.push_back([task = std::move(task)](const std::function<void(uint32_t)>&) { task(); });
}

void RecordingView::endProcess(int code) {
  std::lock_guard lock(mutex_);
  endedWith_ = code;
}

int RecordingView::deliverPosted(const std::function<void(uint32_t)>& dispatch) {
  int delivered = 0;
  for (;;) {
    std::function<void(const std::function<void(uint32_t)>&)> next;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return delivered;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    next(dispatch);
    ++delivered;
  }
}

std::string RecordingView::title() const {
  std::lock_guard lock(mutex_);
  return title_;
}

std::optional<std::string> RecordingView::text(int control) const {
  std::lock_guard lock(mutex_);
  return lookUp(texts_, control);
}

std::optional<bool> RecordingView::shown(int control) const {
  std::lock_guard lock(mutex_);
  return lookUp(shown_, control);
}

std::optional<bool> RecordingView::enabled(int control) const {
  std::lock_guard lock(mutex_);
  return lookUp(enabled_, control);
}

std::optional<bool> RecordingView::checked(int control) const {
  std::lock_guard lock(mutex_);
  return lookUp(checked_, control);
}

StatusState RecordingView::status(int control) const {
  std::lock_guard lock(mutex_);
  return lookUp(status_, control).value_or(StatusState{});
}

std::vector<app::MessageBoxRequest> RecordingView::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<uint32_t> RecordingView::postedMessages() const {
  std::lock_guard lock(mutex_);
  return postedMessages_;
}

std::optional<int> RecordingView::endedWith() const {
  std::lock_guard lock(mutex_);
  return endedWith_;
}

int RecordingView::debugWindowsCreated() const {
  std::lock_guard lock(mutex_);
  return debugWindows_;
}

std::optional<app::OpenFileRequest> RecordingView::lastOpenFileRequest() const {
  std::lock_guard lock(mutex_);
  return lastOpenFile_;
}

void RecordingPageView::setProgress(int percent) {
  std::lock_guard lock(mutex_);
  progress_.push_back(percent);
}

void RecordingPageView::setStatusText(const std::string& text) {
  std::lock_guard lock(mutex_);
  status_ = text;
}

void RecordingPageView::showPage(bool shown) {
  std::lock_guard lock(mutex_);
  shown_ = shown;
}

void RecordingPageView::arm(int) {
  std::lock_guard lock(mutex_);
  armed_ = true;
}

void RecordingPageView::kill() {
  std::lock_guard lock(mutex_);
  armed_ = false;
}

bool RecordingPageView::armed() const {
  std::lock_guard lock(mutex_);
  return armed_;
}

std::string RecordingPageView::statusText() const {
  std::lock_guard lock(mutex_);
  return status_;
}

bool RecordingPageView::pageShown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

std::vector<int> RecordingPageView::progress() const {
  std::lock_guard lock(mutex_);
  return progress_;
}

}  // namespace dialogtest
