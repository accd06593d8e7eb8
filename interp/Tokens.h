// Token codes shared by the scanner and the grammars. They are also the
// parse's result codes and the tokens stored with each source line, so
// their values never change.
#pragma once

enum TokenCode : int {
  TK_STRING = 258,
  TK_INTEGER = 259,
  TK_FLOAT = 260,
  TK_IF = 261,
  TK_THEN = 262,
  TK_ELSE = 263,
  TK_ELSEIF = 264,
  TK_ENDIF = 265,
  TK_THEN_ANDMORE = 266,
  TK_ELSE_ANDMORE = 267,
  TK_NOT = 268,
  TK_LABEL = 269,
  TK_GOTO = 270,
  TK_STOP = 271,
  TK_CALL = 272,
  TK_FUNCTION = 273,
  TK_COMMENT = 274,
  TK_DO = 275,
  TK_WHILE = 276,
  TK_LOOP = 277,
  TK_UNTIL = 278,
  TK_WEND = 279,
  TK_FOR = 280,
  TK_NEXT = 281,
  TK_EACH = 282,
  TK_IN = 283,
  TK_STEP = 284,
  TK_DIM = 285,
  TK_GLOBAL = 286,
  TK_DECLARE = 287,
  TK_AS = 288,
  TK_BYVAL = 289,
  TK_BYREF = 290,
  TK_LIB = 291,
  TK_CONST = 292,
  TK_SET = 293,
  TK_CLASS = 294,
  TK_NEW = 295,
  TK_DERIVIDED = 296,
  TK_FROM = 297,
  TK_CASE = 298,
  TK_TO = 299,
  TK_SELECT = 300,
  TK_EXIT = 301,
  TK_END = 302,
  TK_SUB = 303,
  TK_INCLUDE = 304,
  TK_USES = 305,
  TK_TYPE = 306,
  TK_DIALOG = 307,
  TK_BEGIN = 308,
  TK_AND = 309,
  TK_OR = 310,
  TK_XOR = 311,
};

// Result codes of a line's parse beyond the token codes.
enum ParseResult : int {
  kResultOk = 0,
  kResultError = 1,          // a syntax error, or a control statement without its opening
  kResultStackOverflow = 2,  // the parse stacks would exceed their limit
  kResultExitFunction = 1001,
  kResultExitDo = 1002,
  kResultEndFunction = 1003,
  kResultExitFor = 1004,
  // A run-time error was reported by an action (an element or member that
  // is not there, a division by zero, a declaration out of range): the
  // running function ends; a module-level line being loaded is skipped.
  kResultRuntimeError = 1005,
};
