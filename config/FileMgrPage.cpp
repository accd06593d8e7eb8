// The File Mgr. page of the configuration sheet.
#include <initializer_list>
#include "app/AppConfig.h"
#include "app/Application.h"
#include "app/window/BrowseButtons.h"
#include "config/ConfigSheet.h"
#include "shell/RecentMenu.h"

namespace {
// The confirmations the File Mgr. page shows, each a bit of Confirm.
constexpr struct {
  int id, bit;
} kConfirmBoxes[] = {{3001, 16}, {3002, 1}, {3003, 4}, {3004, 2}, {3005, 32}};
constexpr int kShownConfirmBits = 16 | 1 | 4 | 2 | 32;

// Empties the recent-items file at once; the sheet's Cancel does not undo it.
class FlushRecentButton : public ButtonControl {
public:
  FlushRecentButton(ZDialog* dialog, int controlId) : ButtonControl(dialog, controlId, 0) {}
  void OnClick() override { ClearRecentMenu(); }
};

void ReadText(ZDialog* sheet, int controlId, Char& target) {
  char text[1024] = "";
  GetDlgItemTextA(sheet->hwnd, controlId, text, sizeof text);
  target = text;
  if (!text[0]) target.Clear();
}

}  // namespace

// ---------------------------------------------------------------- File Mgr.

void FileMgrConfigPage::OnInitDialog(int) {
  if (viewer || !record) return;
  viewer = new TextControl(sheet, 3010);
  editor = new TextControl(sheet, 3011);
  // Hidden and disabled in the template, as the viewer's field is.
  new FilePicker(sheet, 3020, viewer, FilePicker::Programs);
  confirm = new CheckGroup(sheet);
  for (const auto& b : kConfirmBoxes) confirm->AddButton(b.id, b.bit);
  maxHistory = new TextControl(sheet, 6001);
  new FlushRecentButton(sheet, 6002);
  for (int id : {6004, 6003, 6006, 6010, 6009, 6008}) Box(id);
}

int FileMgrConfigPage::OnDataChanged() {
  if (!viewer || !record) return 1;
  const AppConfig& r = *record;
  SetDlgItemTextA(sheet->hwnd, 3010, r.FileViewer.c_str());
  SetDlgItemTextA(sheet->hwnd, 3011, r.FileEditor.c_str());
  confirm->SetValue(r.Confirm);
  maxHistory->SetValue(r.MaxHistoryItems);
  const struct {
    int id, value;
  } boxes[] = {{6004, r.AddDocs},      {6003, r.AddExes},
               {6010, r.ShowZipAsDir}, {6009, r.DetectShellFolderInDir},
               {6006, r.UseSystemRecent}, {6008, r.UseInternalDirAsDefault}};
  for (const auto& b : boxes) ShowSettingInBox(sheet, b.id, b.value);
  if (!App.isWindows4) {
    for (int id : {6008, 6009, 6006}) ShowControl(id, 0);
  }
  return 1;
}

int FileMgrConfigPage::Validate() {
  if (!viewer || !record) return 1;
  AppConfig& r = *record;
  ReadText(sheet, 3010, r.FileViewer);
  ReadText(sheet, 3011, r.FileEditor);
  // Bits that no box shows stay as they were.
  r.Confirm = (r.Confirm & ~kShownConfirmBits) | confirm->GetValue();
  r.MaxHistoryItems = maxHistory->GetValue();
  r.AddDocs = ReadSettingFromBox(sheet, 6004);
  r.AddExes = ReadSettingFromBox(sheet, 6003);
  r.UseSystemRecent = ReadSettingFromBox(sheet, 6006);
  r.ShowZipAsDir = ReadSettingFromBox(sheet, 6010);
  r.DetectShellFolderInDir = ReadSettingFromBox(sheet, 6009);
  r.UseInternalDirAsDefault = ReadSettingFromBox(sheet, 6008);
  return 1;
}
