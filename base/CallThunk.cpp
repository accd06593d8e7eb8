// The guarded call of QlhcGuardedCall. Its frame carries an exception
// handler in the unwind data, so an exception that the called function does
// not handle itself comes here after the function's own handlers had their
// turn; execution then resumes at the recovery label with this frame's
// stack, and the epilogue restores every register that the caller relies on.
#include "base/CallThunk.h"

extern "C" void QlhcGuardedCallRecover();

extern "C" EXCEPTION_DISPOSITION QlhcGuardHandler(PEXCEPTION_RECORD record, void* frame, PCONTEXT context, void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  context->Rsp = reinterpret_cast<DWORD64>(frame);
  context->Rbp = reinterpret_cast<DWORD64>(frame);
  context->Rip = reinterpret_cast<DWORD64>(&QlhcGuardedCallRecover);
  context->EFlags &= ~0x400u;   // direction flag clear, as the calling convention expects
  return ExceptionContinueExecution;
}

// Frame after the prologue (rbp = rsp = frame): xmm6..xmm15 at 0..159, the
// address of *faulted at 160, then the eight saved integer registers, the
// return address, the four register arguments' home slots and the fifth
// argument (xmm0's destination) at 272.
asm(R"(
  .text
  .p2align 4
  .globl QlhcGuardedCall
  .def QlhcGuardedCall; .scl 2; .type 32; .endef
  .seh_proc QlhcGuardedCall
QlhcGuardedCall:
  pushq %rbp
  .seh_pushreg %rbp
  pushq %rbx
  .seh_pushreg %rbx
  pushq %rsi
  .seh_pushreg %rsi
  pushq %rdi
  .seh_pushreg %rdi
  pushq %r12
  .seh_pushreg %r12
  pushq %r13
  .seh_pushreg %r13
  pushq %r14
  .seh_pushreg %r14
  pushq %r15
  .seh_pushreg %r15
  subq $168, %rsp
  .seh_stackalloc 168
  movaps %xmm6, 0(%rsp)
  .seh_savexmm %xmm6, 0
  movaps %xmm7, 16(%rsp)
  .seh_savexmm %xmm7, 16
  movaps %xmm8, 32(%rsp)
  .seh_savexmm %xmm8, 32
  movaps %xmm9, 48(%rsp)
  .seh_savexmm %xmm9, 48
  movaps %xmm10, 64(%rsp)
  .seh_savexmm %xmm10, 64
  movaps %xmm11, 80(%rsp)
  .seh_savexmm %xmm11, 80
  movaps %xmm12, 96(%rsp)
  .seh_savexmm %xmm12, 96
  movaps %xmm13, 112(%rsp)
  .seh_savexmm %xmm13, 112
  movaps %xmm14, 128(%rsp)
  .seh_savexmm %xmm14, 128
  movaps %xmm15, 144(%rsp)
  .seh_savexmm %xmm15, 144
  movq %rsp, %rbp
  .seh_setframe %rbp, 0
  .seh_handler QlhcGuardHandler, @except
  .seh_endprologue
  movq %rcx, %r12
  movq %rdx, %r13
  movq %r8, %r14
  movq %r9, 160(%rbp)
  movl $0, (%r9)
  movq 272(%rbp), %rax
  testq %rax, %rax
  jz 5f
  movq $0, (%rax)
5:
  movq %r14, %rax
  cmpq $4, %rax
  jae 1f
  movl $4, %eax
1:
  leaq 15(,%rax,8), %rax
  andq $-16, %rax
  subq %rax, %rsp
  movq $0, 0(%rsp)
  movq $0, 8(%rsp)
  movq $0, 16(%rsp)
  movq $0, 24(%rsp)
  xorl %ecx, %ecx
2:
  cmpq %r14, %rcx
  jae 3f
  movq (%r13,%rcx,8), %rax
  movq %rax, (%rsp,%rcx,8)
  incq %rcx
  jmp 2b
3:
  movq 0(%rsp), %rcx
  movq 8(%rsp), %rdx
  movq 16(%rsp), %r8
  movq 24(%rsp), %r9
  movq %rcx, %xmm0
  movq %rdx, %xmm1
  movq %r8, %xmm2
  movq %r9, %xmm3
  callq *%r12
  movq 272(%rbp), %rcx
  testq %rcx, %rcx
  jz 4f
  movq %xmm0, (%rcx)
  jmp 4f
  .globl QlhcGuardedCallRecover
QlhcGuardedCallRecover:
  movq %rbp, %rsp
  movq 160(%rsp), %rcx
  movl $1, (%rcx)
  xorl %eax, %eax
4:
  movq %rbp, %rsp
  movaps 0(%rsp), %xmm6
  movaps 16(%rsp), %xmm7
  movaps 32(%rsp), %xmm8
  movaps 48(%rsp), %xmm9
  movaps 64(%rsp), %xmm10
  movaps 80(%rsp), %xmm11
  movaps 96(%rsp), %xmm12
  movaps 112(%rsp), %xmm13
  movaps 128(%rsp), %xmm14
  movaps 144(%rsp), %xmm15
  addq $168, %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rdi
  popq %rsi
  popq %rbx
  popq %rbp
  ret
  .seh_endproc
)");
