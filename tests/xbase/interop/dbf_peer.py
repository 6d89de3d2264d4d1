#!/usr/bin/python3
"""Another xBase program for the interop test: Debian's python3-dbf.

  dbf_peer.py make PATH   writes a FoxPro table with a memo file and three records
  dbf_peer.py dump PATH   prints every record as one JSON line: fields, memo, deleted flag
  dbf_peer.py add PATH    appends one record to an existing table
"""
import json
import sys

import dbf


def make(path):
    table = dbf.Table(path, 'NAME C(20); QTY N(5,0); NOTE M', dbf_type='fp')
    table.open(dbf.READ_WRITE)
    table.append(('Anne Clark', 3, 'short memo'))
    table.append(('Bob', 12345, 'x' * 700 + '\r\nline2'))
    table.append(('Gone', 0, ''))
    dbf.delete(table[2])
    table.close()


def dump(path):
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    for record in table:
        row = {name.upper(): (value.rstrip() if isinstance(value, str) else value)
               for name, value in zip(table.field_names, record)}
        row['_deleted'] = bool(dbf.is_deleted(record))
        print(json.dumps(row, sort_keys=True))
    table.close()


def add(path):
    table = dbf.Table(path)
    table.open(dbf.READ_WRITE)
    table.append({'name': 'Peer Added', 'qty': 7, 'note': 'from the peer'})
    table.close()


if __name__ == '__main__':
    {'make': make, 'dump': dump, 'add': add}[sys.argv[1]](sys.argv[2])
