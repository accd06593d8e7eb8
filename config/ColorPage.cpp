// The Color page of the configuration sheet: colour and font buttons that
// edit the working record through the system's dialogs, their swatches,
// and the sample list painted in the record's look.
#include "config/ColorPage.h"
#include <commdlg.h>
#include "app/AppConfig.h"
#include "app/WinUtil.h"
#include "base/ModuleText.h"
#include "commands/CommandItems.h"
#include "config/ConfigSheet.h"
#include "items/GItem.h"
#include "items/ItemAttributes.h"
#include "menuview/DrawStyle.h"
#include "menuview/ListModels.h"
#include "resources/ProgramStrings.h"

namespace {
enum : int {
  kItemFontButton = 4001,
  kTitleFontButton = 4002,
  kSampleList = 4010,
  kTextColour = 4011,
  kBackgroundColour = 4012,
  kSelectedTextColour = 4021,
  kSelectedBackgroundColour = 4022,
};

// The sample's model over a new sample submenu, painted with the style in
// the cell; none without a style (a model would fall back to the program's).
ListItemModel* MakeSampleModel(MenuDrawStyle** cell) {
  if (!cell || !*cell) return nullptr;
  char command[64];
  LoadProgramText(IDS_MNU_SAMPLEITEMLIST, command, sizeof command);
  GItem* root = CreateInternalSubItem(command, "", "");
  if (!root) return nullptr;
  auto* model = new PinnedMenuModel(root, cell);
  root->Release();  // the model holds it
  return model;
}
}  // namespace

// ---------------------------------------------------------------- buttons

ColorButton::ColorButton(ZDialog* owner, int id, COLORREF* edited, PictureControl* shownIn, HWND follows, int how)
    : ButtonControl(owner, id, 0), colour(edited), swatch(shownIn), follower(follows), mode(how) {
  if (swatch && colour) swatch->SetColor(*colour);
}

void ColorButton::OnClick() {
  if (!colour) return;
  COLORREF custom[16];
  custom[0] = *colour;
  for (int i = 1; i < 16; ++i) custom[i] = RGB(255, 255, 255);
  CHOOSECOLORA choice = {};
  choice.lStructSize = sizeof choice;
  choice.hwndOwner = dialog ? dialog->hwnd : nullptr;
  choice.rgbResult = *colour;
  choice.lpCustColors = custom;
  choice.Flags = CC_RGBINIT;
  if (!ChooseColorA(&choice)) return;
  *colour = choice.rgbResult;
  if (follower) {
    if (mode == 1) SetWindowDCTextColor(follower, *colour);
    else SetClassBackgroundColor(follower, *colour);
  }
  if (swatch) swatch->SetColor(*colour);
}

FontButton::FontButton(ZDialog* owner, int id, LOGFONTA* edited, HWND follows)
    : ButtonControl(owner, id, 0), font(edited), follower(follows) {}

void FontButton::OnClick() {
  if (!font) return;
  // The dialog works on a copy: a cancel leaves the record's font alone.
  LOGFONTA chosen = *font;
  CHOOSEFONTA choice = {};
  choice.lStructSize = sizeof choice;
  choice.hwndOwner = dialog ? dialog->hwnd : nullptr;
  choice.lpLogFont = &chosen;
  choice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE | CF_FORCEFONTEXIST;
  choice.nSizeMin = 6;
  choice.nSizeMax = 18;
  if (!ChooseFontA(&choice)) return;
  *font = chosen;
  if (follower) SetWindowFontIndirect(follower, font);
}

// ---------------------------------------------------------------- the sample

SampleStyleCell::SampleStyleCell(const AppConfig* record) {
  if (record) style = CreateDrawStyle(record->DrawStyle, *record);
}

SampleStyleCell::~SampleStyleCell() {
  // The model deletes the style it paints with; one it never took goes here.
  delete style;
  style = nullptr;
}

SampleItemList::SampleItemList(ZDialog* owner, int id, AppConfig* working)
    : SampleStyleCell(working), DialogItemList(owner, id, MakeSampleModel(&style), 0), record(working) {
  if (Model) Model->Release();  // the control and its list window keep theirs
}

void SampleItemList::Rebuild() {
  if (!Model || !record) return;
  // The model reads the style through its cell, so the next paint takes
  // the new one.
  MenuDrawStyle* old = style;
  style = CreateDrawStyle(record->DrawStyle, *record);
  delete old;
  GItem* root = Model->Root;
  if (root && root->SubItemFlags) {
    root->SubItemFlags->iIconSize = static_cast<signed char>(record->IconSize);
    root->SubItemFlags->bShowWithIcons = record->WithIcons & 3;
  }
  Model->Refresh(-1, 1);
  Model->SetSelection(1);
}

void SampleItemList::DrawEntry(HWND window, DRAWITEMSTRUCT* entry) {
  if (!entry) return;
  // Entries below the visible part of the list are not painted.
  RECT client = {};
  GetClientRect(entry->hwndItem, &client);
  if (entry->rcItem.bottom > client.bottom) return;
  DialogItemList::DrawEntry(window, entry);
}

// ---------------------------------------------------------------- the page

void ColorConfigPage::OnInitDialog(int) {
  if (sample || !record || !sheet) return;
  (new FontButton(sheet, kItemFontButton, &record->ItemMenuFont))->forward = 1;
  (new FontButton(sheet, kTitleFontButton, &record->TitleMenuFont))->forward = 1;
  const struct {
    int button, swatch;
    COLORREF AppConfig::*colour;
  } colours[] = {
      {kTextColour, 4111, &AppConfig::ClrText},
      {kBackgroundColour, 4112, &AppConfig::ClrBackground},
      {kSelectedTextColour, 4121, &AppConfig::ClrSelectedText},
      {kSelectedBackgroundColour, 4122, &AppConfig::ClrSelectedBackground},
  };
  for (const auto& c : colours) {
    auto* swatch = new PictureControl(sheet, c.swatch);
    (new ColorButton(sheet, c.button, &(record->*c.colour), swatch))->forward = 1;
  }
  sample = new SampleItemList(sheet, kSampleList, record);
}

int ColorConfigPage::OnDataChanged() {
  // The page can be made after the Settings page changed the look, icon
  // size or icons: the sample is built from the record, not the program's.
  if (sample) sample->Rebuild();
  return 1;
}
