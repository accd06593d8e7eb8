#!/usr/bin/env python3
"""Fails when program code frees shell memory or releases an interface
outside the owners.

usage: check-owners.py SOURCEDIR

Item ID lists and task memory of the shell are freed only by their owners
(TPidl, TaskMemory in base/Handles.h and base/ShellOwners.cpp); a
direct ILFree, SHFree, CoTaskMemFree or IMalloc::Free anywhere else in the
program's sources fails the build. Tests (whose fakes hand out memory) and
the build trees are not read.

Interface references are released only by TComRef as well. "->Release()"
is also the program's own reference counting (GItem, ItemListModel, the
script interpreter's objects), so a release is refused by the receiver's
declared type: a name declared in the file (or in the header of the same
name), or made by "auto*" from a cast or a new, as a pointer to an
interface (a type "I" + capital + small letter, such as IDataObject or
IUnknown) or to one of the program's own COM classes (a class deriving
from such an interface) may not be released directly. A COM object's own
Release definition is not a call and stays.
"""
import os
import re
import sys

OWNERS = {os.path.join('base', 'Handles.h'), os.path.join('base', 'ShellOwners.cpp')}
SKIP_DIRS = {'tests', '.git', 'docs', 'scripts'}
CALL = re.compile(r'\b(ILFree|SHFree|CoTaskMemFree)\s*\(|->\s*Free\s*\(')


INTERFACE = r'I[A-Z][a-z]\w*'
COM_CLASS = re.compile(r'\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*public\s+' + INTERFACE + r'\b')
RELEASE = re.compile(r'\b(\w+)\s*->\s*Release\s*\(\s*\)')


def sources(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        dirnames[:] = [d for d in dirnames
                       if not (rel_dir == '.' and (d in SKIP_DIRS or d.startswith('build')))]
        for name in filenames:
            if name.endswith(('.cpp', '.h', '.c')):
                rel = os.path.normpath(os.path.join(rel_dir, name))
                with open(os.path.join(dirpath, name), encoding='utf-8', errors='replace') as f:
                    yield rel, [line.split('//', 1)[0] for line in f]


def main():
    root = sys.argv[1]
    files = dict(sources(root))
    com_classes = set()
    for lines in files.values():
        for code in lines:
            com_classes.update(COM_CLASS.findall(code))
    types = INTERFACE + ''.join('|' + re.escape(c) for c in sorted(com_classes))
    declared = re.compile(r'\b(?:' + types + r')\s*\*+\s*(?:const\s+)?(\w+)'
                          r'|\bauto\s*\*\s*(\w+)\s*=\s*(?:static_cast<\s*(?:' + types + r')\s*\*|new\b[^;]*\b(?:'
                          + types + r')\b)')
    found = []
    for rel, lines in sorted(files.items()):
        if rel in OWNERS:
            continue
        header = os.path.splitext(rel)[0] + '.h'
        names = set()
        for code in lines + (files.get(header, []) if header != rel else []):
            for match in declared.findall(code):
                names.update(n for n in match if n)
        for number, code in enumerate(lines, 1):
            if CALL.search(code):
                found.append('%s:%d: %s (use TPidl or TaskMemory)' % (rel, number, code.strip()))
            for receiver in RELEASE.findall(code):
                if receiver in names:
                    found.append('%s:%d: %s (use TComRef)' % (rel, number, code.strip()))
    if found:
        print('check-owners: shell memory or interfaces let go outside their owners:')
        for f in found:
            print('  ' + f)
        sys.exit(1)


if __name__ == '__main__':
    main()
