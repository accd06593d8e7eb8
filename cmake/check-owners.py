#!/usr/bin/env python3
"""Fails when program code frees shell memory outside the owners.

usage: check-owners.py SOURCEDIR

Item ID lists and task memory of the shell are freed only by their owners
(TPidl, TaskMemory in app/base/Handles.h and app/base/ShellOwners.cpp); a
direct ILFree, SHFree, CoTaskMemFree or IMalloc::Free anywhere else in the
program's sources fails the build. Tests (whose fakes hand out memory) and
the build trees are not read.

Interface references (IUnknown::Release) are not checked here: "->Release()"
is also the program's own reference counting (GItem, ItemListModel, the
script interpreter's objects, the program's own COM objects releasing
themselves), and which one a call means depends on the static type of its
receiver, which a scan of the text does not know. Interface pointers the
shell hands out go into TComRef at once instead.
"""
import os
import re
import sys

OWNERS = {os.path.join('app', 'base', 'Handles.h'), os.path.join('app', 'base', 'ShellOwners.cpp')}
SKIP_DIRS = {'tests', '.git', 'docs', 'scripts'}
CALL = re.compile(r'\b(ILFree|SHFree|CoTaskMemFree)\s*\(|->\s*Free\s*\(')


def main():
    root = sys.argv[1]
    found = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        dirnames[:] = [d for d in dirnames
                       if not (rel_dir == '.' and (d in SKIP_DIRS or d.startswith('build')))]
        for name in filenames:
            if not name.endswith(('.cpp', '.h', '.c')):
                continue
            rel = os.path.normpath(os.path.join(rel_dir, name))
            if rel in OWNERS:
                continue
            with open(os.path.join(dirpath, name), encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    code = line.split('//', 1)[0]
                    if CALL.search(code):
                        found.append('%s:%d: %s' % (rel, number, line.strip()))
    if found:
        print('check-owners: shell memory freed outside its owners (use TPidl or TaskMemory):')
        for f in found:
            print('  ' + f)
        sys.exit(1)


if __name__ == '__main__':
    main()
