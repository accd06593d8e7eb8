// A test dialog that runs a timed script from its own timer, so a modal
// dialog never waits for a user: each step runs once its time has come, and
// a dialog still open after the time limit ends itself with -99.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "app/window/Dialog.h"
#include "app/window/TabControl.h"

namespace wintest {

extern std::vector<std::string> g_dialogLog;

class ScriptedDialog : public ZModalDialog {
public:
  ScriptedDialog(const char* name, int templateId, HWND parent = nullptr)
      : ZModalDialog(GetModuleHandleA(nullptr), nullptr, templateId, parent), name_(name) {}
  struct Step {
    DWORD at;
    std::function<void(ScriptedDialog*)> action;
    bool done;
  };
  void At(DWORD ms, std::function<void(ScriptedDialog*)> action) { steps_.push_back({ms, std::move(action), false}); }
  void Log(const std::string& s) { g_dialogLog.push_back(name_ + " " + s); }
  DWORD Elapsed() const { return GetTickCount() - start_; }

  // Runs in OnInitDialog, where dialogs make their controls.
  std::function<void(ScriptedDialog*)> onInit;
  int canCloseAnswer = 1;
  int canCloseNewId = 0;
  DWORD timeLimit = 8000;

  void Init() override { Log("Init"); }
  void OnInitDialog(int z) override {
    Log("OnInitDialog");
    ZModalDialog::OnInitDialog(z);
    if (onInit) onInit(this);
  }
  void AfterInit() override {
    Log("AfterInit");
    start_ = GetTickCount();
    SetTimer(hwnd, 42, 20, nullptr);
  }
  int CanClose(int* id) override {
    Log("CanClose " + std::to_string(*id));
    if (canCloseNewId) *id = canCloseNewId;
    return canCloseAnswer;
  }
  void EndDialog(int id) override {
    Log("End " + std::to_string(id));
    ZModalDialog::EndDialog(id);
  }
  void OnCommand(HWND, int id, HWND, int code) override {
    Log("OnCommand " + std::to_string(id) + " " + std::to_string(code));
  }
  LRESULT OnNotify(HWND window, WPARAM controlId, NMHDR* header) override {
    if (header && header->code == TCN_PAGEMADE)
      Log("page made " + std::to_string(reinterpret_cast<TabPageNotice*>(header)->key));
    return ZModalDialog::OnNotify(window, controlId, header);
  }
  void OnDrawItem(HWND, DRAWITEMSTRUCT* record) override { Log("OnDrawItem " + std::to_string(record->CtlID)); }
  void OnMeasureItem(HWND, MEASUREITEMSTRUCT* record) override {
    Log("OnMeasureItem " + std::to_string(record->CtlID));
  }
  void OnTimer(HWND window, UINT_PTR id) override {
    if (id == 42) {
      if (Elapsed() > timeLimit) {
        KillTimer(window, 42);
        ::EndDialog(window, -99);
        return;
      }
      for (Step& s : steps_) {
        if (!s.done && Elapsed() >= s.at) {
          s.done = true;
          s.action(this);
          return;  // one step per tick: the dialog may be gone after it
        }
      }
      return;
    }
    if (id == kFocusTimerId) Log("focus timer");
    ZModalDialog::OnTimer(window, id);
  }

private:
  std::string name_;
  std::vector<Step> steps_;
  DWORD start_ = 0;
};

// Sends a command to the dialog as its button would.
inline void Press(ScriptedDialog* d, int id) { SendMessageA(d->hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

}  // namespace wintest
