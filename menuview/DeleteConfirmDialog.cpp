// The delete question: a modal dialog of the language library.
#include "menuview/DeleteConfirmDialog.h"
#include <new>
#include "app/Application.h"
#include "app/Texts.h"
#include "items/GItem.h"
#include "resources/LanguageStrings.h"

DeleteItemConfirmDialog::DeleteItemConfirmDialog(HWND owner, GItem* item, int hasNext)
    : ZModalDialog(App.hInstance, App.hResourceLibrary, IDD_DELETE_CONFIRM, owner), Item(item), HasNext(hasNext) {
  if (Item) Item->AddRef();
  LastModalResult = -1;
  // The template lives in the language library: without it nothing shows.
  if (App.hResourceLibrary) DoModal();
}

DeleteItemConfirmDialog::~DeleteItemConfirmDialog() {
  if (Item) Item->Release();
  Item = nullptr;
}

std::string DeleteItemConfirmDialog::ComposeMessage(GItem* item) {
  // Grown as needed: a long label or command reaches the message whole.
  std::string text;
  char buffer[260];
  for (UINT id : {IDL_DELETE_QUERY, IDL_DELETE_QUERY_GAP, IDL_DELETE_ENTRY})
    text += LoadLanguageText(id, buffer, sizeof buffer);
  if (item) text += item->Label.c_str();
  text += "\n";
  text += LoadLanguageText(IDL_DELETE_COMMAND, buffer, sizeof buffer);
  if (item) text += item->Cmd.c_str();
  return text;
}

void DeleteItemConfirmDialog::AfterInit() {
  SetDlgItemTextA(hwnd, IDC_DELETE_MESSAGE, ComposeMessage(Item).c_str());
  if (!HasNext) {
    ShowWindow(GetDlgItem(hwnd, AnswerAll), SW_HIDE);
    ShowWindow(GetDlgItem(hwnd, AnswerStop), SW_HIDE);
  }
}

// Cancel (Escape or the close box) never reaches the command handler: the
// dialog closes on it at once, and it answers "stop" as the stop button does.
int DeleteItemConfirmDialog::CanClose(int* id) {
  if (id && *id == IDCANCEL) *id = AnswerStop;
  return 1;
}

void DeleteItemConfirmDialog::OnCommand(HWND, int id, HWND, int) {
  switch (id) {
    case IDYES:
    case IDNO:
    case AnswerAll:
    case AnswerStop:
      EndDialog(id);
      break;
    default:
      break;
  }
}

int AskDeleteItem(HWND owner, GItem* item, int hasNext) {
  DeleteItemConfirmDialog* dialog = new (std::nothrow) DeleteItemConfirmDialog(owner, item, hasNext);
  if (!dialog) return DeleteItemConfirmDialog::AnswerStop;
  const INT_PTR answer = LastModalResult;
  delete dialog;
  return static_cast<int>(answer);
}
