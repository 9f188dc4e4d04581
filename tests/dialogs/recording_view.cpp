/*
 * Stores the latest value of each part of the main window in one WindowState, and the update
 * page's values beside it, with a mutex in each view so that a run thread can draw while the test
 * thread reads. Drawing goes through change(), and state() hands out a copy. Message boxes and
 * file choosers return at once with an answer the test set beforehand. Watchers run on the drawing
 * thread with the mutex released, so they may call back into the view.
 */
#include "tests/dialogs/recording_view.h"

namespace dialogtest {

// The update runs with mutex_ held, and std::mutex is not recursive, so an update must touch only
// the state it is given and call no locking method of this view.
void RecordingView::change(const std::function<void(WindowState&)>& update) {
  std::lock_guard lock(mutex_);
  update(state_);
}

void RecordingView::layOut(const app::WindowLayout& layout) {
  change([&](WindowState& state) { state.layout = layout; });
}

void RecordingView::showTitle(const std::string& title) {
  change([&](WindowState& state) { state.title = title; });
}

void RecordingView::showImageName(const std::string& name) {
  change([&](WindowState& state) { state.imageName = name; });
}

void RecordingView::showBanner(app::BannerState bannerState, const std::string& text) {
  // The watcher is copied under the same lock that stores the banner, then called after the lock
  // is gone. A watcher that calls state() therefore finds the new banner and does not deadlock.
  std::function<void(const Banner&)> watcher;
  change([&](WindowState& state) {
    state.banner = Banner{bannerState, text};
    watcher = bannerWatcher_;
  });
  if (watcher) watcher({bannerState, text});
}

void RecordingView::showPrompt(const std::string& text) {
  change([&](WindowState& state) { state.prompt = text; });
}

void RecordingView::showTestItem(int index, app::ItemState item) {
  // at() throws for an index outside 0 to 2. A negative index becomes a huge std::size_t in the
  // cast and throws as well.
  change([&](WindowState& state) { state.testItems.at(static_cast<std::size_t>(index)) = item; });
}

void RecordingView::showUsbIndicator(app::UsbIndicator indicator) {
  change([&](WindowState& state) { state.usbIndicator = indicator; });
}

void RecordingView::showStatusLine(const std::string& text, app::StatusTone tone) {
  // The order is the reverse of showBanner: the watcher runs first, so state() still gives the old
  // line while it works. A test can use that gap to make something happen in the middle of a draw.
  std::function<void(const std::string&)> watcher;
  {
    std::lock_guard lock(mutex_);
    watcher = statusLineWatcher_;
  }
  if (watcher) watcher(text);
  change([&](WindowState& state) {
    state.statusLine = text;
    state.statusTone = tone;
  });
}

void RecordingView::showShiftCounters(const std::string& text) {
  change([&](WindowState& state) { state.shiftCounters = text; });
}

void RecordingView::showSlot(const app::SlotDisplay& slot) {
  // A slot drawn again replaces its earlier entry, so the map holds one entry per slot number.
  change([&](WindowState& state) { state.slots[slot.number] = slot; });
}

void RecordingView::enableStartButtons(bool enabled) {
  change([&](WindowState& state) { state.startButtonsEnabled = enabled; });
}

void RecordingView::showShopFloorMode(bool enabled) {
  change([&](WindowState& state) { state.shopFloorMode = enabled; });
}

void RecordingView::showScan(const std::string& text) {
  change([&](WindowState& state) { state.scan = text; });
}

void RecordingView::showClearedBarcode(const std::string& text) {
  change([&](WindowState& state) { state.clearedBarcode = text; });
}

void RecordingView::showWizardPage(app::WizardPage page) {
  change([&](WindowState& state) { state.wizardPage = page; });
}

void RecordingView::showWizardButtons(const std::string& next, const std::string& exit) {
  change([&](WindowState& state) {
    state.nextLabel = next;
    state.exitLabel = exit;
  });
}

void RecordingView::enableWizardButtons(bool enabled) {
  change([&](WindowState& state) { state.wizardButtonsEnabled = enabled; });
}

bool RecordingView::showMessage(const app::MessageBoxRequest& request) {
  // Nothing blocks here as a real message box would: the request is kept and the prepared answer
  // returned, which is true until answerMessages changes it.
  std::lock_guard lock(mutex_);
  messages_.push_back(request);
  return messageAnswer_;
}

std::optional<std::string> RecordingView::chooseFileToOpen(const app::OpenFileRequest& request) {
  std::lock_guard lock(mutex_);
  lastOpenFile_ = request;
  return fileAnswer_;
}

app::WindowThread RecordingView::windowThread() {
  // The end callback captures this view, so the view must outlive whoever holds the returned
  // WindowThread. Ending only stores the code, and the test process goes on.
  return {posted_.poster(), [this](int code) {
            std::lock_guard lock(mutex_);
            endedWith_ = code;
          }};
}

WindowState RecordingView::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::vector<app::MessageBoxRequest> RecordingView::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::optional<int> RecordingView::endedWith() const {
  std::lock_guard lock(mutex_);
  return endedWith_;
}

std::optional<app::OpenFileRequest> RecordingView::lastOpenFileRequest() const {
  std::lock_guard lock(mutex_);
  return lastOpenFile_;
}

void RecordingView::watchBanner(std::function<void(const Banner&)> watcher) {
  std::lock_guard lock(mutex_);
  bannerWatcher_ = std::move(watcher);
}

void RecordingView::watchStatusLine(std::function<void(const std::string&)> watcher) {
  std::lock_guard lock(mutex_);
  statusLineWatcher_ = std::move(watcher);
}

void RecordingView::answerMessages(bool accept) {
  std::lock_guard lock(mutex_);
  messageAnswer_ = accept;
}

void RecordingView::answerFileChooser(std::optional<std::string> answer) {
  std::lock_guard lock(mutex_);
  fileAnswer_ = std::move(answer);
}

void RecordingPageView::setProgress(int percent) {
  std::lock_guard lock(mutex_);
  // Every value is kept in order, unlike the status text, so a test can check the whole course of
  // the progress bar.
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

// The period is dropped and no timer starts. The flag only tells a test that the page wants
// polling; the polls themselves must come from elsewhere.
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
