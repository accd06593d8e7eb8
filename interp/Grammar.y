/* The main grammar of the script language: exactly one source line.
 * Block statements are made of several lines whose connection the
 * executor keeps; the actions below run as the line's rules are recognised
 * and do the work themselves, according to the parse state of the scope
 * (executing, skipping, pre-scan, binding a header, type block).
 *
 * The value stack holds plain pointers, each owning one reference to its
 * value (or null): every action releases what it does not pass on, and the
 * destructor releases what error recovery discards. The error token's value
 * is the lookahead's pointer again, so it carries no type and is never
 * released.
 */
%code requires {
#include "interp/Parser.h"
#include "interp/Value.h"
}

%code {
#include "interp/Actions.h"
#include "interp/Errors.h"
#include "interp/Scanner.h"
#include "interp/Scope.h"
#include <cstring>
#include <new>
#include <string>

// The token codes are fixed (Tokens.h): the generated ones must agree.
constexpr bool SameCode(int generated, int fixed) { return generated == fixed; }
static_assert(SameCode(BP_TK_STRING, TK_STRING) && SameCode(BP_TK_LABEL, TK_LABEL) &&
                  SameCode(BP_TK_FUNCTION, TK_FUNCTION) && SameCode(BP_TK_CASE, TK_CASE) &&
                  SameCode(BP_TK_END, TK_END) && SameCode(BP_TK_XOR, TK_XOR),
              "token codes");

// Stacks start with room for 100 entries and double up to 10000.
#define YYINITDEPTH 100
#define YYMAXDEPTH 10000

namespace {

void Drop(Value* v) {
  if (v) v->Release();
}

int bplex(BPSTYPE* value, LineParse* ps) {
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

void bperror(LineParse* ps, const char* message) {
  // The only message that reaches here is the one of full stacks.
  if (std::strcmp(message, "memory exhausted") == 0) message = "parser stack overflow";
  ReportSyntaxError(message);
}

}  // namespace

// An action that ends the line's parse at once with a result code; the
// caller has released the rule's values.
#define END_PARSE(code) do { ps->result = (code); YYACCEPT; } while (0)
#define CHECK_END(e) do { int end_ = (e); if (end_ >= 0) END_PARSE(end_); } while (0)
}

%define api.pure full
%define lr.type ielr
%define api.prefix {bp}
%define api.token.prefix {BP_}
%define parse.error custom
%parse-param {LineParse* ps}
%lex-param {LineParse* ps}

%union {
  Value* v;
}

%destructor { Drop($$); } <v>

%token END_OF_LINE 0 "end of line"
%token <v> TK_STRING 258
%token <v> TK_INTEGER 259
%token <v> TK_FLOAT 260
%token TK_IF 261 TK_THEN 262 TK_ELSE 263 TK_ELSEIF 264 TK_ENDIF 265
%token TK_THEN_ANDMORE 266 TK_ELSE_ANDMORE 267 TK_NOT 268
%token <v> TK_LABEL 269
%token TK_GOTO 270 TK_STOP 271 TK_CALL 272 TK_FUNCTION 273 TK_COMMENT 274
%token TK_DO 275 TK_WHILE 276 TK_LOOP 277 TK_UNTIL 278 TK_WEND 279
%token TK_FOR 280 TK_NEXT 281 TK_EACH 282 TK_IN 283 TK_STEP 284
%token TK_DIM 285 TK_GLOBAL 286 TK_DECLARE 287 TK_AS 288 TK_BYVAL 289
%token TK_BYREF 290 TK_LIB 291 TK_CONST 292 TK_SET 293 TK_CLASS 294
%token TK_NEW 295 TK_DERIVIDED 296 TK_FROM 297 TK_CASE 298 TK_TO 299
%token TK_SELECT 300 TK_EXIT 301 TK_END 302 TK_SUB 303 TK_INCLUDE 304
%token TK_USES 305 TK_TYPE 306 TK_DIALOG 307 TK_BEGIN 308 TK_AND 309
%token TK_OR 310 TK_XOR 311

%type <v> basicline endlinemarker statement complex_statement simple_statement
%type <v> funccall funccallparams funccallparamlist funcparam assignment assignment_a
%type <v> simple_controlstatement controlstatement select_controlstatement case_branch
%type <v> case_int_list case_int if_controlstatement goto_controlstatement
%type <v> for_controlstatement foreach_controlstatement while_controlstatement
%type <v> do_controlstatement bool_condition_a bool_condition expression term factor
%type <v> atom lvalue funcname declaration scrap func_declaration sub_declaration
%type <v> func_declaration_dll typedeclaration typedeclaration_b arraytypedecl
%type <v> arrayparams array_dimlist array_dim array_sel_params array_sel_param
%type <v> typename identifier a_identifier atom_identifier struct_selector
%type <v> array_selector array_selector_b funcdeclparams funcdeclparamlist
%type <v> funcdeclparam type_declaration praeprocessor praeprocessor_a
%type <v> header_mark global_mark const_mark byval_mark param_mark case_mark
%type <v> elseif_mark dll_mark selector_open

/* Conflicts, all resolved as bison does by default (shift before reduce;
 * the rule written first among reductions):
 *
 * shift/reduce
 * - "name a, b" without parentheses nests: in "f g 1, 2" the comma after 1
 *   is shifted, so g takes both arguments (the innermost call takes the
 *   rest of the list).
 * - A parenthesised first argument: in "f(1)" and "f(x + 0)" the ")" is
 *   shifted as the end of a parenthesised expression, so the call is read
 *   as "f" followed by the argument list "(1)"; the arguments are the
 *   same, and an argument such as "(x + 0)" stays an expression, passed by
 *   value. (So "f(1) + 2" passes "(1) + 2".)
 * - A selector after a selector: ".member" and "[index]" bind to the
 *   nearest name ("a.b.c", "a[1].b", "a[1]b" read left to right).
 *
 * reduce/reduce
 * - A name alone as an argument is a bare-name argument (funcparam, written
 *   before the expression rules), so it is passed by reference; only a
 *   name that is part of a longer expression is a value.
 *
 * The tables are built as IELR(1): LALR(1) would merge the state after a
 * name in a statement's argument list with the one inside an expression,
 * where operators may follow a whole call, and "f x + 0" would pass x by
 * reference and fail on "+". The conflicts left are the ones above; their
 * counts are pinned here and checked on every build (cmake/RunBison.cmake):
 *
 * conflicts: 15 shift/reduce, 23 reduce/reduce
 */



%%

basicline
  : statement endlinemarker     { Drop($1); Drop($2); $$ = nullptr; }
  | declaration endlinemarker   { Drop($1); Drop($2); $$ = nullptr; }
  | praeprocessor endlinemarker { Drop($1); Drop($2); $$ = nullptr; }
  | endlinemarker               { Drop($1); $$ = nullptr; }
  ;

endlinemarker
  : '\n'              { $$ = nullptr; }
  | TK_COMMENT        { $$ = nullptr; }
  | TK_COMMENT '\n'   { $$ = nullptr; }
  | %empty            { $$ = nullptr; }
  ;

statement
  : simple_statement   { $$ = $1; }
  | complex_statement  { $$ = $1; }
  ;

complex_statement
  : controlstatement   { $$ = $1; }
  ;

simple_statement
  : assignment                { $$ = $1; }
  | funccall                  { $$ = $1; }
  | TK_STOP                   { ActStop(ps); $$ = nullptr; }
  | simple_controlstatement   { $$ = $1; }
  ;

funccall
  : funcname funccallparams           { ActCall(ps, $1); Drop($2); $$ = $1; }
  | TK_CALL funcname funccallparams   { ActCall(ps, $2); Drop($3); $$ = $2; }
  | funcname funccallparamlist        { ActCall(ps, $1); Drop($2); $$ = $1; }
  ;

funccallparams
  : '(' funccallparamlist ')'  { Drop($2); $$ = nullptr; }
  | '(' ')'                    { $$ = nullptr; }
  ;

funccallparamlist
  : funcparam ',' funccallparamlist  { Drop($1); Drop($3); $$ = nullptr; }
  | funcparam                        { Drop($1); $$ = nullptr; }
  ;

funcparam
  : TK_LABEL    { int e = ActArgumentByName(ps, $1); Drop($1); $$ = nullptr; CHECK_END(e); }
  | expression  { int e = ActArgumentByValue(ps, $1); Drop($1); $$ = nullptr; CHECK_END(e); }
  | error       { $$ = nullptr; CHECK_END(ActArgumentError(ps)); }
  ;

assignment
  : TK_SET assignment_a  { $$ = $2; }
  | assignment_a         { $$ = $1; }
  ;

assignment_a
  : lvalue '=' expression  { ActAssign(ps, $1, $3); Drop($1); Drop($3); $$ = nullptr; }
  ;

simple_controlstatement
  : goto_controlstatement  { $$ = $1; }
  | TK_EXIT TK_FUNCTION    { ActExitFunction(ps); $$ = nullptr; }
  ;

controlstatement
  : if_controlstatement       { $$ = $1; }
  | do_controlstatement       { $$ = $1; }
  | while_controlstatement    { $$ = $1; }
  | select_controlstatement   { $$ = $1; }
  | for_controlstatement      { $$ = $1; }
  | foreach_controlstatement  { $$ = $1; }
  ;

select_controlstatement
  : TK_SELECT TK_CASE expression  { ActSelectCase(ps, $3); Drop($3); $$ = nullptr; }
  | TK_CASE case_mark case_branch { Drop($2); Drop($3); $$ = nullptr; }
  | TK_END TK_SELECT              { $$ = nullptr; CHECK_END(ActEndSelect(ps)); }
  ;

/* Right after "case": the end of an executing branch. */
case_mark
  : %empty  { $$ = nullptr; CHECK_END(ActCaseStart(ps)); }
  ;

case_branch
  : TK_ELSE                        { $$ = nullptr; CHECK_END(ActCaseElse(ps)); }
  | expression TK_TO expression    { int e = ActCaseRange(ps, $1, $3); Drop($1); Drop($3); $$ = nullptr; CHECK_END(e); }
  | case_int_list                  { $$ = $1; }
  ;

case_int_list
  : case_int_list ',' case_int  { Drop($1); Drop($3); $$ = nullptr; }
  | case_int                    { $$ = $1; }
  ;

case_int
  : expression  { int e = ActCaseValue(ps, $1); Drop($1); $$ = nullptr; CHECK_END(e); }
  ;

if_controlstatement
  : TK_IF bool_condition_a TK_THEN  { int e = ActIf(ps, $2); Drop($2); $$ = nullptr; CHECK_END(e); }
  | TK_ENDIF                        { $$ = nullptr; CHECK_END(ActEndIf(ps)); }
  | TK_ELSEIF elseif_mark bool_condition_a TK_THEN
                                    { int e = ActElseIf(ps, $3); Drop($2); Drop($3); $$ = nullptr; CHECK_END(e); }
  | TK_ELSE                         { $$ = nullptr; CHECK_END(ActElse(ps)); }
  ;

/* Before the condition of "elseif". */
elseif_mark
  : %empty  { ActElseIfStart(ps); $$ = nullptr; }
  ;

goto_controlstatement
  : TK_GOTO TK_LABEL  { ActGoto(ps, $2); Drop($2); $$ = nullptr; }
  | TK_LABEL ':'      { Drop($1); ps->result = TK_LABEL; $$ = nullptr; }
  ;

for_controlstatement
  : TK_FOR lvalue '=' expression TK_TO TK_INTEGER
      { int e = ActFor(ps, $2, $4, $6, nullptr); Drop($2); Drop($4); Drop($6); $$ = nullptr; CHECK_END(e); }
  | TK_FOR lvalue '=' expression TK_TO TK_INTEGER TK_STEP TK_INTEGER
      { int e = ActFor(ps, $2, $4, $6, $8); Drop($2); Drop($4); Drop($6); Drop($8); $$ = nullptr; CHECK_END(e); }
  | TK_NEXT lvalue
      { int e = ActNext(ps, $2); Drop($2); $$ = nullptr; CHECK_END(e); }
  | TK_EXIT TK_FOR
      { ActExitFor(ps); $$ = nullptr; }
  ;

foreach_controlstatement
  : TK_FOR TK_EACH TK_LABEL TK_IN TK_LABEL  { Drop($3); Drop($5); $$ = nullptr; CHECK_END(ActForEach(ps)); }
  ;

while_controlstatement
  : TK_WHILE bool_condition_a  { ActWhile(ps, $2); Drop($2); $$ = nullptr; }
  | TK_WEND                    { ActWend(ps); $$ = nullptr; }
  ;

do_controlstatement
  : TK_DO                               { ActDo(ps, kLoopPlain, nullptr); $$ = nullptr; }
  | TK_DO TK_WHILE bool_condition_a     { ActDo(ps, kLoopWhile, $3); Drop($3); $$ = nullptr; }
  | TK_DO TK_UNTIL bool_condition_a     { ActDo(ps, kLoopUntil, $3); Drop($3); $$ = nullptr; }
  | TK_LOOP                             { ActLoop(ps, kLoopPlain, nullptr); $$ = nullptr; }
  | TK_LOOP TK_WHILE bool_condition_a   { ActLoop(ps, kLoopWhile, $3); Drop($3); $$ = nullptr; }
  | TK_LOOP TK_UNTIL bool_condition_a   { ActLoop(ps, kLoopUntil, $3); Drop($3); $$ = nullptr; }
  | TK_EXIT TK_DO                       { ActExitDo(ps); $$ = nullptr; }
  ;

bool_condition_a
  : bool_condition TK_OR bool_condition   { $$ = ActLogic(ps, kLogicOr, $1, $3); Drop($1); Drop($3); }
  | bool_condition TK_AND bool_condition  { $$ = ActLogic(ps, kLogicAnd, $1, $3); Drop($1); Drop($3); }
  | bool_condition TK_XOR bool_condition  { $$ = ActLogic(ps, kLogicXor, $1, $3); Drop($1); Drop($3); }
  | TK_NOT bool_condition                 { $$ = ActNot(ps, $2); Drop($2); }
  | bool_condition                        { $$ = $1; }
  ;

bool_condition
  : '(' expression ')'               { $$ = ActTruth(ps, $2); Drop($2); }
  | expression '=' expression        { $$ = ActCompare(ps, kCompareEqual, $1, $3); Drop($1); Drop($3); }
  | expression '<' '>' expression    { $$ = ActCompare(ps, kCompareNotEqual, $1, $4); Drop($1); Drop($4); }
  | expression '>' expression        { $$ = ActCompare(ps, kCompareGreater, $1, $3); Drop($1); Drop($3); }
  | expression '<' expression        { $$ = ActCompare(ps, kCompareLess, $1, $3); Drop($1); Drop($3); }
  | expression '<' '=' expression    { $$ = ActCompare(ps, kCompareLessEqual, $1, $4); Drop($1); Drop($4); }
  | expression '>' '=' expression    { $$ = ActCompare(ps, kCompareGreaterEqual, $1, $4); Drop($1); Drop($4); }
  ;

expression
  : expression '+' term  { int e; Value* r = ActArithmetic(ps, kArithAdd, $1, $3, &e); Drop($1); Drop($3); $$ = r; CHECK_END(e); }
  | expression '-' term  { int e; Value* r = ActArithmetic(ps, kArithSubtract, $1, $3, &e); Drop($1); Drop($3); $$ = r; CHECK_END(e); }
  | term                 { $$ = $1; }
  ;

term
  : term '*' factor  { int e; Value* r = ActArithmetic(ps, kArithMultiply, $1, $3, &e); Drop($1); Drop($3); $$ = r; CHECK_END(e); }
  | term '/' factor  { int e; Value* r = ActArithmetic(ps, kArithDivide, $1, $3, &e); Drop($1); Drop($3); $$ = r; CHECK_END(e); }
  | factor           { $$ = $1; }
  ;

factor
  : '(' expression ')'  { $$ = $2; }
  | atom                { $$ = $1; }
  ;

atom
  : TK_INTEGER  { $$ = ActLiteral(ps, $1); }
  | TK_FLOAT    { $$ = ActLiteral(ps, $1); }
  | TK_STRING   { $$ = ActLiteral(ps, $1); }
  | funccall    { $$ = $1; }
  | identifier  { $$ = $1; }
  ;

lvalue
  : identifier  { ActTargetRead(ps); $$ = $1; }
  ;

/* The function name of a call: the call is opened before its arguments. */
funcname
  : TK_LABEL  { ActCallOpen(ps); $$ = $1; }
  ;

declaration
  : TK_FUNCTION header_mark func_declaration
      { Drop($2); Drop($3); ps->result = TK_FUNCTION; $$ = nullptr; }
  | TK_DECLARE TK_FUNCTION header_mark func_declaration_dll
      { Drop($3); Drop($4); $$ = nullptr; }
  | TK_SUB header_mark sub_declaration
      { Drop($2); Drop($3); ps->result = TK_FUNCTION; $$ = nullptr; }
  | TK_END TK_FUNCTION     { ActEndFunction(ps); $$ = nullptr; }
  | TK_END TK_SUB          { ActEndSub(ps); $$ = nullptr; }
  | TK_DIM typedeclaration { $$ = $2; }
  | TK_DIM arraytypedecl   { $$ = $2; }
  | TK_GLOBAL global_mark typedeclaration { Drop($2); $$ = $3; }
  | type_declaration       { $$ = $1; }
  | typedeclaration        { $$ = $1; CHECK_END(ActBareDeclaration(ps)); }
  | TK_BEGIN TK_DIALOG scrap { $$ = $3; }
  ;

/* After "begin dialog": the block goes to the dialog reader. */
scrap
  : %empty  { $$ = nullptr; END_PARSE(TK_DIALOG); }
  ;

/* After "function", "sub" and "declare function". */
header_mark
  : %empty  { ActHeaderStart(ps); $$ = nullptr; }
  ;

func_declaration
  : funcname funcdeclparams TK_AS typename
      { int e = ActFunctionHeader(ps, $1, $4); Drop($1); Drop($2); Drop($4); $$ = nullptr; CHECK_END(e); }
  | sub_declaration  { $$ = $1; }
  ;

sub_declaration
  : funcname funcdeclparams
      { int e = ActFunctionHeader(ps, $1, nullptr); Drop($1); Drop($2); $$ = nullptr; CHECK_END(e); }
  ;

func_declaration_dll
  : funcname dll_mark TK_LIB TK_STRING funcdeclparams TK_AS typename
      { int e = ActLibraryHeader(ps, $1, $4, $7); Drop($1); Drop($2); Drop($4); Drop($5); Drop($7); $$ = nullptr; CHECK_END(e); }
  ;

/* After the name of a "declare function" header. */
dll_mark
  : %empty  { ActLibraryName(ps, $<v>0); $$ = nullptr; }
  ;

typedeclaration
  : typedeclaration_b                      { $$ = $1; }
  | TK_CONST const_mark typedeclaration_b  { Drop($2); $$ = $3; }
  | TK_BYVAL byval_mark typedeclaration_b  { Drop($2); $$ = $3; }
  | TK_BYREF typedeclaration_b             { $$ = $2; }
  ;

/* After "global", "const" and "byval": the declaration flags. */
global_mark
  : %empty  { ps->declFlags = kDeclGlobal; $$ = nullptr; }
  ;

const_mark
  : %empty  { ps->declFlags |= kDeclConst; $$ = nullptr; }
  ;

byval_mark
  : %empty  { ps->declFlags |= kDeclByVal; $$ = nullptr; }
  ;

typedeclaration_b
  : TK_LABEL
      { int e = ActDeclare(ps, $1, nullptr, nullptr); Drop($1); $$ = nullptr; CHECK_END(e); }
  | TK_LABEL TK_AS TK_LABEL
      { int e = ActDeclare(ps, $1, $3, nullptr); Drop($1); Drop($3); $$ = nullptr; CHECK_END(e); }
  | TK_LABEL TK_AS TK_LABEL '*' TK_INTEGER
      { int e = ActDeclare(ps, $1, $3, $5); Drop($1); Drop($3); Drop($5); $$ = nullptr; CHECK_END(e); }
  ;

arraytypedecl
  : TK_LABEL arrayparams
      { int e = ActDeclareArray(ps, $1, nullptr); Drop($1); Drop($2); $$ = nullptr; CHECK_END(e); }
  | TK_LABEL arrayparams TK_AS TK_LABEL
      { int e = ActDeclareArray(ps, $1, $4); Drop($1); Drop($2); Drop($4); $$ = nullptr; CHECK_END(e); }
  ;

arrayparams
  : '[' array_dimlist ']'  { Drop($2); $$ = nullptr; }
  | '[' ']'                { $$ = nullptr; }
  ;

array_dimlist
  : array_dim                    { Drop($1); $$ = nullptr; }
  | array_dim ',' array_dimlist  { Drop($1); Drop($3); $$ = nullptr; }
  ;

array_dim
  : TK_INTEGER                  { ActDimension(ps, nullptr, $1); Drop($1); $$ = nullptr; }
  | TK_INTEGER TK_TO TK_INTEGER { ActDimension(ps, $1, $3); Drop($1); Drop($3); $$ = nullptr; }
  ;

array_sel_params
  : array_sel_param                       { Drop($1); $$ = nullptr; }
  | array_sel_param ',' array_sel_params  { Drop($1); Drop($3); $$ = nullptr; }
  ;

array_sel_param
  : expression  { ActIndex(ps, $1); Drop($1); $$ = nullptr; }
  ;

typename
  : TK_LABEL  { $$ = $1; }
  ;

identifier
  : a_identifier                 { $$ = $1; }
  | identifier struct_selector   { $$ = ActSelected(ps, $1, $2); Drop($1); Drop($2); }
  | identifier array_selector    { $$ = ActSelected(ps, $1, $2); Drop($1); Drop($2); }
  ;

a_identifier
  : atom_identifier struct_selector  { $$ = ActSelected(ps, $1, $2); Drop($1); Drop($2); }
  | atom_identifier array_selector   { $$ = ActSelected(ps, $1, $2); Drop($1); Drop($2); }
  | atom_identifier                  { $$ = $1; }
  ;

atom_identifier
  : TK_LABEL  { $$ = ActName(ps, $1); Drop($1); }
  ;

struct_selector
  : '.' TK_LABEL  { int e; $$ = ActMember(ps, $2, &e); Drop($2); CHECK_END(e); }
  ;

array_selector
  : array_selector_b                   { $$ = $1; }
  | array_selector_b identifier        { $$ = ActSelected(ps, $1, $2); Drop($1); Drop($2); }
  | array_selector_b struct_selector   { $$ = ActSelected(ps, $1, $2); Drop($1); Drop($2); }
  ;

array_selector_b
  : '[' selector_open array_sel_params ']'  { Drop($2); Drop($3); int e; $$ = ActSelectorClose(ps, &e); CHECK_END(e); }
  ;

/* Right after "[": the value being indexed is kept while the indexes are read. */
selector_open
  : %empty  { ActSelectorOpen(ps); $$ = nullptr; }
  ;

funcdeclparams
  : '(' funcdeclparamlist ')'  { Drop($2); $$ = nullptr; }
  | '(' ')'                    { $$ = nullptr; }
  ;

funcdeclparamlist
  : funcdeclparam ',' funcdeclparamlist  { Drop($1); Drop($3); $$ = nullptr; }
  | funcdeclparam ',' '.' '.' '.'        { Drop($1); ActEllipsis(ps); $$ = nullptr; }
  | funcdeclparam                        { Drop($1); $$ = nullptr; }
  ;

funcdeclparam
  : param_mark typedeclaration  { Drop($1); $$ = $2; }
  ;

/* Before each parameter of a header. */
param_mark
  : %empty  { ActParameterStart(ps); $$ = nullptr; }
  ;

type_declaration
  : TK_TYPE TK_LABEL  { ActType(ps, $2); Drop($2); $$ = nullptr; }
  | TK_END TK_TYPE    { $$ = nullptr; CHECK_END(ActEndType(ps)); }
  ;

praeprocessor
  : '#' praeprocessor_a  { $$ = $2; }
  ;

praeprocessor_a
  : TK_INCLUDE TK_STRING  { Drop($2); ActSourceFileLine(ps, TK_INCLUDE); $$ = nullptr; }
  | TK_USES TK_STRING     { Drop($2); ActSourceFileLine(ps, TK_USES); $$ = nullptr; }
  | TK_CONST assignment   { $$ = $2; }
  | if_controlstatement   { $$ = $1; }
  ;

%%

static int yyreport_syntax_error(const yypcontext_t* context, LineParse* ps) {
  // "parse error", and the accepted tokens when there are fewer than 5.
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

int BasicParse(ValueRef& holder, ExecContext* scope) {
  ExecContext* outer = CurrentScope();
  LineParse ps;
  ps.scope = scope;
  ps.holder = &holder;
  SetCurrentScope(scope);
  int status;
  try {
    status = bpparse(&ps);
  } catch (const std::bad_alloc&) {
    // The memory ran out within the line: what it made so far is lost, and
    // the function ends with a run-time error; the program goes on.
    SetCurrentScope(outer ? outer : scope);
    return ActionRuntimeError(&ps, "out of memory");
  }
  // A call inside the line ran lines of its own: the caller's scope is the
  // current one again.
  SetCurrentScope(outer ? outer : scope);
  if (status == 1) return kResultError;
  if (status == 2) return kResultStackOverflow;
  return ps.result;
}
