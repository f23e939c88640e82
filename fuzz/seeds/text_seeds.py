#!/usr/bin/python3
"""Writes the text seeds: the program's SQL statements, the expressions and the web service's
replies its tests use, taken from the test sources, settings files as the program writes them,
and text imports with the layouts of the import's tests.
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

# Text imports: the layout's items on the first line, tab-separated (TIPO, SEPARADOR, the
# chart's total digits, then the position codes of NOM_FOR, COD_LAN, CTA_DEB, CTA_CRE,
# COD_HIS, NOT_FIS, VAL_LAN, DTA_LAN, CPL_HIS as the layout editor writes them), then a file
# of another system in cp1252 with CR LF.
def importa(layout, linhas):
    d = out / 'importa_linhas_fuzz'
    d.mkdir(parents=True, exist_ok=True)
    data = '\t'.join(layout).encode('latin-1') + b'\n' + \
        b''.join(s.encode('cp1252') + b'\r\n' for s in linhas)
    (d / hashlib.sha1(data).hexdigest()[:16]).write_bytes(data)


boas = ["1101010001;3101010001;1.234,56;15/03/2025;Venda à vista ção;00001",
        "4101010001;1101010001;100;16/03/2025;Aluguel março;", "",
        "1101020001;3101010001;1,234.50;17-03-2025;Depósito;00002"]
importa(["2", ";", "10", "", "", "001000", "002000", "006000", "", "003000  S", "004002  2",
         "005000"], boas)
importa(["2", ";", "10", "", "", "001000", "002000", "006000", "", "003000  S", "004002- 2",
         "005000"], boas)
importa(["2", ",", "12", "004000", "", "001000", "002000", "", "005000", "003000  N", "",
         "006000"], ['11010100010001,31010100010001,150075,Fornecedor "A",123,compra',
                     "000,000,000", "1,2,0,,,"])
importa(["1", "", "10", "025020 E", "", "001003 E", "004003 E", "", "", "007012 DN",
         "019006 D1", ""], [" 12345      150075150325Açougue Ñandu",
                            "012345000000010000200325x", "0000000000"])
importa(["1", "", "15", "", "", "001015 E", "016015 E", "031005 D", "061010 E", "036012 EN",
         "048010/ 2", "071030 E"], ["110101000000001310101000000001000010000015000 15/03/2025"
                                    "NF 123    Material de expediente"])

# Replies of the maker's web service, as the update check's tests serve them.
teste = root / 'tests/maintenance/atualizacao_test.cpp'
if teste.exists():
    for m in re.finditer(LIT, teste.read_text(encoding='utf-8')):
        resposta = unquote(m.group(0))
        if resposta.startswith(('SYSOK', 'ERRO')):
            seed('resposta_http_fuzz', resposta)
seed('resposta_http_fuzz', 'SYSOK\n/arq/setup.bin\nSetup.exe\n' + '0123456789abcdef' * 2 + '\n')
