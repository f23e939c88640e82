#!/usr/bin/python3
"""Writes the text seeds: the program's SQL statements and the expressions its tests use, taken
from the test sources, and settings files as the program writes them.
    fuzz/seeds/text_seeds.py OUTDIR"""
import hashlib
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parents[2]
out = pathlib.Path(sys.argv[1])
LIT = r'"(?:[^"\\]|\\.)*"'


def unquote(lit):
    return bytes(lit[1:-1], 'utf-8').decode('unicode_escape').encode('latin-1').decode('utf-8')


def seed(target, text):
    d = out / target
    d.mkdir(parents=True, exist_ok=True)
    data = text.encode('utf-8')
    (d / hashlib.sha1(data).hexdigest()[:16]).write_bytes(data)


# Statements: brace lists of string literals whose first line starts a statement.
sql = re.compile(r'\{\s*(' + LIT + r'(?:\s*,\s*' + LIT + r')*)\s*\}', re.S)
start = re.compile(r'\s*(SELECT|UPDATE|INSERT|DELETE|CREATE|DROP|select|update|insert|delete)\b')
for f in sorted((root / 'tests/platform/dbe').glob('sql*_test.cpp')):
    for m in sql.finditer(f.read_text(encoding='utf-8')):
        lines = [unquote(s) for s in re.findall(LIT, m.group(1))]
        if start.match(lines[0]):
            seed('sqlrewrite_fuzz', '\n'.join(lines))

# Table expressions of the engine's tests.
expr = re.compile(r'Parse(?:Key|Filter)Expression\((' + LIT + ')')
for f in sorted((root / 'tests/dbfengine').glob('*.cpp')):
    for m in expr.finditer(f.read_text(encoding='utf-8')):
        seed('dbfexpr_fuzz', unquote(m.group(1)))

# Report expressions: the first literal of each case of the report tests.
case = re.compile(r'\{(' + LIT + r'),')
text = (root / 'tests/platform/report/rexpr_test.cpp').read_text(encoding='utf-8')
for m in case.finditer(text):
    seed('rexpr_fuzz', unquote(m.group(1)))
for e in ["SUM(VALOR) + COUNT() * 0 + MAX(VALOR) - MIN(QTD)", "AVERAGE(VALOR)",
          "IF(DATA > DATE, 'futuro', FORMATNUMERIC('#,##0.00;(#,##0.00)', -VALOR))"]:
    seed('rexpr_fuzz', e)

# Settings files: three short names, then the file (see settings_fuzz.cpp for the layout).
for name, key, value, body in [
        ("SISTEMA", "Dados", "/srv/dados",
         "[SISTEMA]\nDados=/srv/dados\nEstação=Server\n\n[Principal]\nBarraPadrao=1\n"),
        ("LANCAMENTOS", "Atualizacao", "1",
         "; comentario\r\n[SISTEMA]\r\n  Estacao = Client \r\nHora=\"4\"\r\n\r\n"
         "[LANCAMENTOS]\r\nAtualizacao=1\r\n"),
        ("Nova", "Chave", "'valor'", "")]:
    # FuzzedDataProvider reads a random-length string up to a backslash not doubled.
    seed('settings_fuzz', name + '\\' + 'x' + key + '\\' + 'x' + value + '\\' + 'x' + body)
