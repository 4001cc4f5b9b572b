// Scripted stand-ins for everything that waits on a person, so that handler
// tests run without a display, without sleeping and without real dialogs.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "model/form.h"
#include "model/list_view.h"
#include "platform/error.h"
#include "platform/host.h"

namespace quill::testing {

class RecordingErrorSink : public ErrorSink {
 public:
  void ShowErrorReport(const std::string& text) override {
    reports.push_back(text);
  }
  std::vector<std::string> reports;
};

// Each DoEvents runs the next scripted action, if any, then `every_pass`.
class ScriptedLoop : public MessageLoop {
 public:
  void DoEvents() override {
    ++passes;
    if (!actions.empty()) {
      auto action = std::move(actions.front());
      actions.pop_front();
      if (action) action();
    }
    if (every_pass) every_pass();
  }
  // Runs `action` at pass number `pass` (counting from 1).
  void At(int pass, std::function<void()> action) {
    while (static_cast<int>(actions.size()) < pass - passes)
      actions.push_back(nullptr);
    actions[pass - passes - 1] = std::move(action);
  }
  int passes = 0;
  std::deque<std::function<void()>> actions;
  std::function<void()> every_pass;
};

// Advances by `step` seconds at every read, wrapping at midnight.
class SteppingClock : public Clock {
 public:
  explicit SteppingClock(float start = 36000.0f, float step = 0.25f)
      : now(start), step(step) {}
  float SecondsSinceMidnight() override {
    float value = now;
    now += step;
    if (now >= 86400.0f) now -= 86400.0f;
    ++reads;
    return value;
  }
  float now;
  float step;
  int reads = 0;
};

struct ShownMessage {
  std::string text;
  Buttons buttons;
  std::string caption;
  bool default_yes = true;
};

// Answers come from queues; an empty queue answers Ok/No/"" (cancel).
class ScriptedDialogs : public Dialogs {
 public:
  Answer MessageBox(const std::string& text, Buttons buttons,
                    const std::string& caption, bool default_yes) override {
    messages.push_back({text, buttons, caption, default_yes});
    if (on_message) on_message(text);
    if (buttons == Buttons::kOk) return Answer::kOk;
    if (answers.empty()) return Answer::kNo;
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::string InputBox(const std::string& prompt, const std::string& caption,
                       const std::string& preset) override {
    input_prompts.push_back({prompt, caption, preset});
    return Pop(inputs);
  }
  void ShowOpen(FileDialogState& state) override {
    open_states.push_back(state);
    if (open_throws)
      throw Error(kErrDialogBufferTooSmall,
                  DescribeError(kErrDialogBufferTooSmall));
    state.file_name = Pop(open_results);
  }
  void ShowSave(FileDialogState& state) override {
    save_states.push_back(state);
    state.file_name = Pop(save_results);
  }
  std::string BrowseForFolder(const std::string& prompt,
                              const std::string& start_folder) override {
    folder_requests.push_back({prompt, start_folder});
    return Pop(folders);
  }

  std::deque<Answer> answers;
  std::deque<std::string> inputs, open_results, save_results, folders;
  bool open_throws = false;
  std::function<void(const std::string&)> on_message;

  std::vector<ShownMessage> messages;
  std::vector<std::tuple<std::string, std::string, std::string>> input_prompts;
  std::vector<FileDialogState> open_states, save_states;
  std::vector<std::pair<std::string, std::string>> folder_requests;

 private:
  static std::string Pop(std::deque<std::string>& q) {
    if (q.empty()) return "";
    std::string s = q.front();
    q.pop_front();
    return s;
  }
};

class RecordingPointer : public MousePointer {
 public:
  int Get() const override { return value; }
  void Set(int v) override {
    value = v;
    history.push_back(v);
  }
  int value = kPointerDefault;
  std::vector<int> history;
};

// Fails the first `failures` attempts of each kind.
class FakeClipboard : public Clipboard {
 public:
  bool Clear() override {
    ++clear_attempts;
    if (clear_failures > 0) {
      --clear_failures;
      return false;
    }
    text.reset();
    return true;
  }
  bool SetText(const std::string& t, int format) override {
    ++set_attempts;
    if (set_failures > 0) {
      --set_failures;
      return false;
    }
    text = t;
    return true;
  }
  std::optional<std::string> text;
  int clear_failures = 0, set_failures = 0;
  int clear_attempts = 0, set_attempts = 0;
};

class RecordingShell : public Shell {
 public:
  bool Open(const std::string& target) override {
    opened.push_back(target);
    return result;
  }
  std::vector<std::string> opened;
  bool result = true;
};

class MemorySettings : public SettingsStore {
 public:
  std::string GetSetting(const std::string& app, const std::string& section,
                         const std::string& key,
                         const std::string& default_value) override {
    auto it = values.find(app + "/" + section + "/" + key);
    return it == values.end() ? default_value : it->second;
  }
  void SaveSetting(const std::string& app, const std::string& section,
                   const std::string& key, const std::string& value) override {
    values[app + "/" + section + "/" + key] = value;
  }
  std::map<std::string, std::string> values;
};

// A Form1 wired to in-memory lists and all the fakes above.
struct TestForm {
  TestForm() {
    form.ListView1 = &files;
    form.ListView2 = &results;
    files.AddColumn(" Writer File(s)");
    results.AddColumn("Results");
    form.host.errors = &errors;
    form.host.loop = &loop;
    form.host.clock = &clock;
    form.host.dialogs = &dialogs;
    form.host.pointer = &pointer;
    form.host.clipboard = &clipboard;
    form.host.shell = &shell;
    form.host.settings = &settings;
    form.app_title = "Quillharrow";
  }
  MemoryListView files, results;
  RecordingErrorSink errors;
  ScriptedLoop loop;
  SteppingClock clock;
  ScriptedDialogs dialogs;
  RecordingPointer pointer;
  FakeClipboard clipboard;
  RecordingShell shell;
  MemorySettings settings;
  Form1 form;
};

}  // namespace quill::testing
