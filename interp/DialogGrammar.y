/* The grammar of one line of a dialog block: the "begin dialog" line with
 * the dialog's size (or place and size), titles and dialog function, the
 * control lines, and "end dialog". The actions build the dialog being
 * defined, which only a "begin dialog" line read while executing starts.
 *
 * A title and the dialog function both follow a comma: the rules are
 * written so that the token after the comma tells them apart.
 *
 * conflicts: 0 shift/reduce, 0 reduce/reduce
 */
%code requires {
#include "interp/DialogTypes.h"
#include "interp/Value.h"

// What the actions share while one block line is parsed.
struct DialogLineParse {
  ExecContext* scope = nullptr;
  ValueRef* holder = nullptr;
  int32_t result = 0;
  bool placed = false;  // the "begin dialog" line gave place and size
};
}

%code {
#include "interp/Errors.h"
#include "interp/Module.h"
#include "interp/Scanner.h"
#include "interp/Tokens.h"
#include <cstring>

constexpr bool SameDialogCode(int generated, int fixed) { return generated == fixed; }
static_assert(SameDialogCode(DP_TK_STRING, TK_STRING) && SameDialogCode(DP_TK_LABEL, TK_LABEL) &&
                  SameDialogCode(DP_TK_END, TK_END) && SameDialogCode(DP_TK_DIALOG, TK_DIALOG) &&
                  SameDialogCode(DP_TK_BEGIN, TK_BEGIN),
              "token codes");

namespace {

// The dialog being defined, or none (one for the interpreter: blocks do
// not nest, and reading one runs no script code).
IRef<CDialogType> g_defining;

void Drop(Value* v) {
  if (v) v->Release();
}

const char* TextOf(Value* v) {
  const char* t = v ? v->GetText() : nullptr;
  return t ? t : "";
}

int16_t Number(Value* v) { return static_cast<int16_t>(v ? v->GetLong() : 0); }

DialogControlDef* LastControl() {
  return g_defining && !g_defining->controls.empty() ? g_defining->controls.back().get() : nullptr;
}

void BeginDialog(DialogLineParse* ps, Value* name) {
  g_defining = nullptr;
  if (ps->scope->state == kStateExecuting)
    g_defining = IRef<CDialogType>::Adopt(new CDialogType(TextOf(name), ps->scope));
}

void EndDialog(DialogLineParse* ps) {
  ps->result = TK_END;
  if (!g_defining) return;
  // Read again (in a loop, or a function called again), the block replaces
  // the type of its name.
  ReplaceType(ps->scope, g_defining.get());
  g_defining = nullptr;
}

void SetTitle(Value* title) {
  if (g_defining) g_defining->title = TextOf(title);
}

void SetDialogFunction(Value* name) {
  if (g_defining) g_defining->function = TextOf(name);
}

void SetGeometry(DialogLineParse* ps, Value* first, Value* second) {
  if (!g_defining) return;
  if (ps->placed) {
    g_defining->x = Number(first);
    g_defining->y = Number(second);
  } else {
    g_defining->width = Number(first);
    g_defining->height = Number(second);
  }
}

void SetSize(DialogLineParse* ps, Value* width, Value* height) {
  ps->placed = true;
  if (!g_defining) return;
  g_defining->width = Number(width);
  g_defining->height = Number(height);
}

void AddControl(Value* word) {
  if (!g_defining) return;
  DialogControlDefRef c = DialogControlDefRef::Adopt(new DialogControlDef);
  LookupControlKind(c.get(), TextOf(word));
  g_defining->controls.push_back(c);
}

void SetRectangle(Value* x, Value* y, Value* width, Value* height) {
  if (DialogControlDef* c = LastControl()) {
    c->x = Number(x);
    c->y = Number(y);
    c->width = Number(width);
    c->height = Number(height);
  }
}

void SetText(Value* text) {
  if (DialogControlDef* c = LastControl()) c->text = TextOf(text);
}

void SetField(Value* field) {
  if (DialogControlDef* c = LastControl()) c->field = TextOf(field);
}

// "Names()": the list of the last control comes from that array; a name
// that is missing or holds no array binds nothing.
void BindArray(DialogLineParse* ps, Value* name) {
  DialogControlDef* c = LastControl();
  if (!c) return;
  Variable* v = LookupVariable(ps->scope, TextOf(name));
  if (!v || !v->value || !v->value->AsArray()) return;
  c->binding = ControlBindingRef::Adopt(new ControlBinding(c->kind == kControlListBox ? kBindingList : kBindingCombo));
  c->binding->array = v->value;
}

int dplex(DPSTYPE* value, DialogLineParse* ps) {
  SetCurrentScope(ps->scope);
  int token = ScanToken(*ps->holder);
  if (token == TK_INTEGER || token == TK_FLOAT || token == TK_STRING || token == TK_LABEL) {
    value->v = ps->holder->get();
    if (value->v) value->v->AddRef();
  } else {
    value->v = nullptr;
  }
  return token;
}

void dperror(DialogLineParse* ps, const char* message) {
  if (std::strcmp(message, "memory exhausted") == 0) message = "parser stack overflow";
  ReportSyntaxError(message);
}

}  // namespace
}

%define api.pure full
%define api.prefix {dp}
%define api.token.prefix {DP_}
%define parse.error custom
%parse-param {DialogLineParse* ps}
%lex-param {DialogLineParse* ps}
%expect 0

%union {
  Value* v;
}

%destructor { Drop($$); } <v>

%token END_OF_LINE 0 "end of line"
%token <v> TK_STRING 258
%token <v> TK_INTEGER 259
%token <v> TK_FLOAT 260
%token <v> TK_LABEL 269
%token TK_COMMENT 274 TK_END 302 TK_DIALOG 307 TK_BEGIN 308

%%

line
  : statement endline
  | endline
  ;

endline
  : '\n'
  | TK_COMMENT
  | TK_COMMENT '\n'
  | %empty
  ;

statement
  : TK_BEGIN TK_DIALOG TK_LABEL begin_mark params  { Drop($3); }
  | TK_END TK_DIALOG                                { EndDialog(ps); }
  | control
  ;

/* After the dialog's name: a new dialog, only while executing. */
begin_mark
  : %empty  { BeginDialog(ps, $<v>0); }
  ;

/* Width and height, or x and y when the place and size are given. */
params
  : TK_INTEGER ',' TK_INTEGER after_size  { SetGeometry(ps, $1, $3); Drop($1); Drop($3); }
  ;

after_size
  : %empty
  | title function_opt
  | ',' dialog_function
  | ',' TK_INTEGER ',' TK_INTEGER after_place  { SetSize(ps, $2, $4); Drop($2); Drop($4); }
  ;

after_place
  : %empty
  | title after_title
  | ',' dialog_function
  ;

after_title
  : %empty
  | title function_opt
  | ',' dialog_function
  ;

function_opt
  : %empty
  | ',' dialog_function
  ;

/* Of two titles the second is kept. */
title
  : ',' TK_STRING  { SetTitle($2); Drop($2); }
  ;

dialog_function
  : '.' TK_LABEL  { SetDialogFunction($2); Drop($2); }
  ;

control
  : TK_LABEL control_mark controlargs  { Drop($1); }
  ;

/* After the control word: a new control. */
control_mark
  : %empty  { AddControl($<v>0); }
  ;

controlargs
  : rect
  | field
  | rect ',' TK_LABEL '(' ')' ',' field  { BindArray(ps, $3); Drop($3); }
  | rect ',' text
  | rect ',' field
  | rect ',' text ',' field
  ;

rect
  : TK_INTEGER ',' TK_INTEGER ',' TK_INTEGER ',' TK_INTEGER
      { SetRectangle($1, $3, $5, $7); Drop($1); Drop($3); Drop($5); Drop($7); }
  ;

text
  : TK_STRING  { SetText($1); Drop($1); }
  ;

field
  : '.' TK_LABEL  { SetField($2); Drop($2); }
  ;

%%

static int yyreport_syntax_error(const yypcontext_t* context, DialogLineParse* ps) {
  const int kMaxListed = 5;
  int count = yypcontext_expected_tokens(context, nullptr, 0);
  const char* names[kMaxListed];
  if (count > 0 && count < kMaxListed) {
    yysymbol_kind_t expected[kMaxListed];
    int n = yypcontext_expected_tokens(context, expected, kMaxListed);
    for (int i = 0; i < n; ++i) names[i] = yysymbol_name(expected[i]);
  }
  ReportUnexpectedToken(names, count);
  return 0;
}

int DialogParse(ExecContext* scope) {
  ExecContext* outer = CurrentScope();
  ValueRef holder;
  DialogLineParse ps;
  ps.scope = scope;
  ps.holder = &holder;
  SetCurrentScope(scope);
  size_t controls = g_defining ? g_defining->controls.size() : 0;
  int status = dpparse(&ps);
  SetCurrentScope(outer ? outer : scope);
  // A line that is not valid adds no control.
  if (status != 0 && g_defining && g_defining->controls.size() > controls) g_defining->controls.resize(controls);
  if (status == 1) return kResultError;
  if (status == 2) return kResultStackOverflow;
  return ps.result;
}

SourceLine* ReadDialogBlock(ExecContext* scope, SourceLine* beginLine) {
  for (SourceLine* l = beginLine; l; l = l->next) {
    scope->StartLine(l);
    // A line that is not valid has been reported; the next one is read.
    if (DialogParse(scope) == TK_END) return l;
  }
  // The lines ran out inside the block: nothing is defined.
  g_defining = nullptr;
  return nullptr;
}
