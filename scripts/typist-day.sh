#!/usr/bin/env bash
# A typist's day on a real window: the program under a virtual X server and openbox, driven by
# xdotool alone at a typist's pace (50 ms between characters), from the README's tour: a
# company with the standard chart, then a month of documents typed one after another. The
# typist presses Enter after every field, also after a day or a complete account that moved
# on by itself, and pauses between fields from 0.2 to 1.5 s (a seeded draw, TYPIST_SEED): a
# document of several lines with one side blank, and a line with an account the chart does
# not have, whose keys typed on must make no account and post nothing. Then the faults of a
# typist's habits: a name typed into the account search (F2) that finds nothing, Enter, Enter
# (nothing may be taken), then Esc and Enter (no row may be taken either), a line typed leaving every field by its Alt+letter, keys typed on while
# a question opens (the document's, an unknown history's: they answer nothing, the question says
# so, and Alt+letter answers it), Esc on a typed line (No is the default: the line stays), the
# company changed by Alt+letters (its name must stay; Alt+C asks with Não the default) and the closing wizard cancelled after
# Iniciar (nothing of the closing may stay behind without a word). Along the way: the key
# accounts of the new company typed before its chart exists, Ctrl+Tab in its configuration,
# the browse's search by P with Alt+D, and the browse answering P and Esc after it. The documents posted (CGLA
# of the month, read back with Python's dbfread) are then compared with the documents typed.
# Later in the day: reduced codes typed in a double document (20 Enter 10 Enter, Enter, the
# complement, the value), F2 with P and with Alt+R in the credit, the browse's search kept
# filtered and reopened by P, Alt+N in the browse, and a wrong year in the company form. Then
# the boxes and forms the keyboard must close: "Data inválida!" for day 31 of February (Enter,
# Esc, the day keeping the focus), the cost centres' notice (Enter), the LALUR percentages (Esc);
# the six key accounts of the new company typed with Ctrl+Tab, changing page, Aplicar and OK
# (read back from CGCF); a profile's permissions changed by clicks and Space (read back from
# CTPA: a click on a node changes nothing, Space takes the node's items with it); and an asset's
# write-off date typed day and month, keeping the year it comes with. Last, an import layout
# typed in Configurar arquivos and a file of two lines imported into March by Ctrl+I, whose
# summary closes with Enter (the entries read back from CGLA03).
# Not part of CI: it takes a few minutes and needs a display.
#   scripts/typist-day.sh [program] [work folder]
# Pictures of each step are left in the work folder (shot-*.png); the exit status is 0 when
# every document was posted as typed and every check held (each failed check is a line of
# falhas.txt in the work folder).
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/app/orbalistra}")
work=$(realpath -m "${2:-$(mktemp -d /tmp/typist-day.XXXXXX)}")
display=:${TYPIST_DISPLAY:-77}
delay=${TYPIST_DELAY:-50}
for tool in Xvfb openbox xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing $tool (xvfb, openbox, xdotool, imagemagick)"; exit 2; }
done

rm -rf "$work/programa" "$work/home" "$work/tmp" "$work"/shot-*.png "$work/falhas.txt"
mkdir -p "$work/programa" "$work/home" "$work/tmp"
cp "$program" "$work/programa/"
cp "$(dirname "$program")"/GERAL.STR "$(dirname "$program")"/CONTABIL.STR "$work/programa/"
# The entry form takes full account codes (the tour's way; the form remembers the choice here).
printf '[LANCAMENTOS]\nCódigo=0\n' >"$work/programa/layout.ini"
[[ -d "$(dirname "$program")/TabelasIniciais" ]] && cp -r "$(dirname "$program")/TabelasIniciais" "$work/programa/"

pids=()
finish() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap finish EXIT
Xvfb "$display" -screen 0 1366x768x24 >/dev/null 2>&1 &
pids+=($!)
sleep 1
kill -0 "${pids[0]}" 2>/dev/null || { echo "display $display is taken"; exit 2; }
DISPLAY=$display openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
export DISPLAY=$display
(cd "$work/programa" && HOME="$work/home" TMPDIR="$work/tmp" exec ./orbalistra >"$work/programa.log" 2>&1) &
app=$!
pids=("$app" "${pids[@]}")

RANDOM=${TYPIST_SEED:-7}
step=0
# A typist's pause between fields: 0.2 to 1.5 s.
pause() { sleep "$(printf '0.%d' $((2 + RANDOM % 14)) | sed 's/^0\.1\([0-5]\)$/1.\1/')"; }
shot() { step=$((step + 1)); import -window root "$work/shot-$(printf %02d $step)-$1.png"; }
type_() { xdotool type --delay "$delay" -- "$1"; }
key() { xdotool key --delay "$delay" "$@"; }
# Waits until a visible window whose name matches appears (at most 20 s).
wait_window() {
  for _ in $(seq 1 80); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  echo "no window \"$1\""
  shot "missing"
  return 1
}
# The name of the active window.
active() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
# How many of the program's windows show (a menu or a list dropped down is one more).
visiveis() { xdotool search --onlyvisible --class orbalistra 2>/dev/null | wc -l; }
# A check that did not hold: noted (and pictured) for the verdict.
falha() { echo "FALHA: $*" | tee -a "$work/falhas.txt"; shot "falha"; }
# Waits until the active window's name matches (at most 10 s); false when it never does.
# The question is still the active window: its picture is taken and the key answers it.
answered() {  # picture's name, key, what failed otherwise
  if [[ $(active) != Confirma* ]]; then falha "$3 (active: $(active))"; return 1; fi
  shot "$1"; key "$2"; sleep 1
}

wait_active() {
  for _ in $(seq 1 40); do
    [[ $(active) == $1 ]] && return 0
    sleep 0.25
  done
  return 1
}

# ---- Start: the printer warning, then the login of a station without users ----------------
sleep 4
if xdotool search --onlyvisible --name "Aten" >/dev/null 2>&1; then key Return; sleep 1; fi
sleep 1
key Return
wait_window "ORBALISTRA - Contabilidade"
sleep 2
shot start

# ---- The company: Geral > Empresas (Ctrl+E), Incluir (Insert) ------------------------------
key ctrl+e
sleep 2
key Insert
sleep 2
shot empresa-aberta
# Code, name, short name (filled from the name), year.
type_ "1"; key Return
type_ "PADARIA BOM GRAO LTDA"; key Return
key Return
type_ "2025"; key Return
type_ "RUA DAS FLORES"; key Return
type_ "120"; key Return
sleep 0.5
shot empresa-digitada
key alt+o
sleep 2
shot empresa-ok
# "O campo (Número do Documento) deve ser preenchido.": OK puts the keys in the CNPJ.
key Return
sleep 1
type_ "11222333000181"
key alt+o
sleep 2
# "Lembre-se de fazer ..." (OK), "Importante !" (Sim), the chart now (Sim).
for _ in 1 2 3; do
  name=$(active)
  case "$name" in
    *Empresas*|*ORBALISTRA*|*Configura*) break ;;
  esac
  shot "pergunta"
  key Return
  sleep 2
done
# Configurações is a child window of the main one, on top with the keys.
sleep 2
shot configuracoes
# Ctrl+Tab walks its pages (it switched child windows) and gives the page's first field the
# keys: twice is Contas Chaves, in Lucro na venda. The six key accounts are typed there before
# the chart exists (read back at the end), the first one wrong; changing page (Ctrl+Tab, and
# Históricos by its own letter, Alt+R: without one the letter opened a menu of the main
# window), Aplicar and OK are each taken, never refused until the keys are cleared by hand:
# Aplicar copies the chart first. Ctrl+Shift+Tab from Históricos is Contas Chaves again, where
# the first account is typed right (what was typed on a page reached so was refused).
key ctrl+Tab; key ctrl+Tab
sleep 0.5
shot configuracoes-ctrl-tab
chaves=(3210100001 4310100001 2310100001 5110100001 2340100002 2340100001)
for i in "${!chaves[@]}"; do
  ((i == 0)) || key Tab
  if ((i == 0)); then type_ 3110100001; else type_ "${chaves[$i]}"; fi
done
sleep 0.5
shot configuracoes-chaves
# A refusal ("Atenção!") is noted and answered; the copy's question is "Atenção !".
recusada() {
  [[ $(active) == "Atenção!"* ]] || return 1
  falha "$1"
  key Return; sleep 1
}
key ctrl+Tab; sleep 1
recusada "changing page (Ctrl+Tab) with the key accounts typed was refused before the chart existed" || true
janelas=$(visiveis)
key alt+f; sleep 0.5; key alt+r; sleep 1
shot configuracoes-historicos
if (($(visiveis) > janelas)); then
  falha "Alt+R in Configurações opened a menu (Históricos has no letter of its own)"
  key Escape; sleep 0.5
fi
recusada "changing page (Alt+F, Alt+R) with the key accounts typed was refused" || true
key ctrl+shift+Tab; sleep 1
type_ "${chaves[0]}"
sleep 0.5
shot configuracoes-chaves-de-volta
# Aplicar: "Você deseja proceder a criação automática do plano de contas ..." (Sim), then "Cópia
# do plano foi efetuado com sucesso !"; then OK stores the keys and closes.
responde() {  # answers what the program asks until the main window has the keys again
  for _ in 1 2 3 4; do
    sleep 1.5
    [[ $(active) == ORBALISTRA* ]] && return 0
    recusada "$1" && continue
    shot "$2"
    key Return
  done
}
key alt+a
responde "Aplicar on the key accounts of a new company was refused before its chart was copied" \
  configuracoes-aplicar
shot configuracoes-aplicada
key alt+o
responde "OK on the key accounts of a new company was refused" configuracoes-ok
shot empresa-pronta

# ---- A month of documents: Movimento > Lançamentos Contábeis (Ctrl+L) ----------------------
# doc|day|debit|credit|complement|value|how (full account codes of the standard chart;
# history 0). how: empty, a simple document typed field by field with Enter after each;
# "adiante", typed straight on without waiting for the new document's question; "errado", a
# debit account the chart lacks (1110100009): nothing may be posted nor the account made.
documents=(
  "1|02|1110200001|2310100001|INTEGRALIZACAO DE CAPITAL|50000,00|"
  "2|03|1110100001|1110200001|SAQUE PARA O CAIXA|20000,00|"
  "3|05|1230100004|1110200001|COMPRA DE MOVEIS NF 101|12000,00|"
  "4|08|1130100001|2110100001|COMPRA NF 2001|8000,00|"
  "5|10|1110100001|3110100001|VENDA A VISTA NF 1 A 120|4350,50|"
  "6|10|4110100001|1130100001|BAIXA DO ESTOQUE VENDIDO|2610,30|"
  "7|15|4220200001|1110100001|ALUGUEL DE JANEIRO|1800,00|"
  "8|20|4220200002|1110200001|CONTA DE ENERGIA|500,00|"
  "9|25|2110100001|1110200001|PAGAMENTO NF 2001 PARTE|4000,00|"
  "10|31|4220100001|1110100001|FOLHA DE JANEIRO|2200,00|"
  "11|31|4220200002|1110100001|ENERGIA DA LOJA|310,00|adiante"
  "13|28|1110100009|1110200001|SAQUE ERRADO|100,00|errado"
  "14|27|1110100001|3110100001|VENDA DO DIA 27|90,00|f2"
  "15|26|4220200001|1110100001|ALUGUEL DO DEPOSITO|75,00|atalhos"
  "16|26|4220200002|1110200001|AGUA DA LOJA|42,10|historico"
  "17|25|1110100001|3110100001|VENDA DO DIA 25|65,00|esc"
  "18|05|1110100001|2310100001|SUPRIMENTO CAIXA FILIAL|120,00|reduzido"
)
# A payroll of one debit and three credits, each line with one side blank: the day leads to
# the debit on every line, and Enter on the blank debit goes to the credit.
folha=(
  "12|29|4220100001||FOLHA FEVEREIRO|3000,00"
  "12|29||1110100001|FOLHA CAIXA|1000,00"
  "12|29||1110200001|FOLHA BANCO|1500,00"
  "12|29||2110100001|FOLHA A PAGAR|500,00"
)
key ctrl+l
sleep 3
# The month first: its list drops down as the window opens on January; Enter takes it.
key Return
sleep 2
shot lancamentos
key Insert
sleep 3
shot lancamento-aberto
# TYPIST_HOLD=1 stops here with the window open, for typing by hand.
if [[ -n ${TYPIST_HOLD:-} ]]; then echo "holding"; sleep 100000; fi
# The document number and Enter; "Documento inexistente. Deseja cadastrar?" is answered once
# it shows (the question takes keys once the keyboard has been quiet for half a second).
new_document() {
  local doc=$1
  type_ "$doc"; key Return
  for _ in $(seq 1 40); do [[ $(active) == Confirma* ]] && break; sleep 0.25; done
  [[ $(active) == Confirma* ]] || { echo "doc $doc: no question"; shot "doc-$doc-sem-pergunta"; }
  sleep 0.7
  key Return
}
# One line, Enter after every field and a pause before the next.
type_line() {
  local dia=$1 deb=$2 cred=$3 comp=$4 valor=$5
  pause; type_ "$dia"; key Return
  if [[ -n $deb ]]; then pause; type_ "$deb"; fi
  key Return
  if [[ -n $cred ]]; then pause; type_ "$cred"; key Return; fi
  pause; type_ "0"; key Return
  pause; type_ "$comp"; key Return
  pause; type_ "$valor"
  pause; key alt+o
  sleep 1
}
first=1
for d in "${documents[@]}"; do
  IFS='|' read -r doc dia deb cred comp valor como <<<"$d"
  # After an entry the form stays in its document, on the next entry's day: Alt+N goes to the
  # document number.
  [[ -n $first ]] || key alt+n
  first=
  case "$como" in
    adiante)
      # Typed straight on over the new document's question: the keys typed while it opens
      # answer nothing and reach no field; the question stays, says so, and takes Alt+S.
      type_ "$doc"; key Return
      type_ "$valor"; key Return
      type_ "$dia"; type_ "$deb"
      sleep 1.5
      key Return
      sleep 1
      if answered "doc-$doc-pergunta-digitada" alt+s \
        "doc $doc: the question typed over did not stay"; then
        pause; type_ "$valor"; key Return
        type_line "$dia" "$deb" "$cred" "$comp" "$valor"
      fi
      ;;
    f2)
      # F2 on the debit, a name where the search is by code: it finds nothing and says so, and
      # Enter, Enter takes no account (it took RESULTADO DO EXERCICIO).
      new_document "$doc"
      pause; type_ "$valor"; key Return
      pause; type_ "$dia"; key Return
      pause; key F2
      wait_active "Pesquisa*" || falha "doc $doc: F2 opened no search"
      type_ "CAIXA G"; key Return; key Return
      sleep 1
      [[ $(active) == Pesquisa* ]] || falha "doc $doc: Enter, Enter on a search that found nothing closed it"
      shot "doc-$doc-pesquisa"
      # Esc gives the search up; Enter on the grid then takes no row (it took the row the
      # typing stopped on), and Esc closes the look-up choosing nothing.
      key Escape; sleep 0.5
      key Return; sleep 1
      [[ $(active) == Pesquisa* ]] ||
        falha "doc $doc: Esc, Enter after a search that found nothing took a row"
      shot "doc-$doc-pesquisa-desistida"
      key Escape; sleep 0.5
      [[ $(active) == Pesquisa* ]] && { key Escape; sleep 0.5; }
      pause; type_ "$deb"
      # In the credit: F2, P (the search bar), Down, Down, Tab, a name that finds nothing,
      # Enter ("Não encontrado"), Esc (the bar closes), Enter: no row is taken (it took the
      # row nearest the name). Then F2, Alt+R ("Procurar por"), Down, Enter: no "r" typed in
      # the code (a row moved to with Down is the user's). What the credit holds is posted.
      pause; key F2
      if wait_active "Pesquisa*"; then
        key p; key Down; key Down; key Tab
        type_ "CAIXA ZZZ"; key Return; sleep 0.5
        key Escape; key Return; sleep 1
        [[ $(active) == Pesquisa* ]] ||
          falha "doc $doc: F2, P, a name not found, Esc, Enter took a row into the credit"
        shot "doc-$doc-credito-pesquisa"
        for _ in 1 2 3; do [[ $(active) == Pesquisa* ]] || break; key Escape; sleep 0.5; done
        key F2
        wait_active "Pesquisa*" || falha "doc $doc: F2 opened no search in the credit"
        # Alt+R names nothing in the look-up: it is dropped, and Down then Enter take the row
        # the user moved to. The code must hold that row's code, no "r" in it; it is cleared.
        key alt+r; key Down; key Return; sleep 1
        shot "doc-$doc-credito-procurar-por"
        for _ in 1 2 3; do [[ $(active) == Pesquisa* ]] || break; key Escape; sleep 0.5; done
        key End
        for _ in $(seq 1 14); do key BackSpace; done
      else
        falha "doc $doc: F2 opened no search in the credit"
      fi
      pause; type_ "$cred"
      pause; type_ "0"; key Return
      pause; type_ "$comp"; key Return
      pause; type_ "$valor"
      pause; key alt+o
      sleep 1
      ;;
    atalhos)
      # Every field left by its Alt+letter: the total (Alt+M) to the day (Alt+I), the empty
      # debit to the history (Alt+H), the empty history to the debit (Alt+D, it landed in the
      # complement), the credit (Alt+T), the complement (Alt+E), the value (Alt+V), back to the
      # total and straight to the value again (it landed on the day: the day became the value).
      new_document "$doc"
      pause; type_ "$valor"
      pause; key alt+i; type_ "$dia"
      pause; key alt+h
      pause; key alt+d; type_ "$deb"
      pause; key alt+t; type_ "$cred"
      pause; key alt+h; type_ "0"
      pause; key alt+e; type_ "$comp"
      pause; key alt+v; type_ "$valor"
      pause; key alt+m; type_ "$valor"
      pause; key alt+v; type_ "$valor"
      pause; key alt+o
      sleep 1
      ;;
    historico)
      # An unknown history, and the complement typed on while its question opens: the keys
      # answer nothing, the question says so; Alt+N refuses the code and the focus stays on it.
      new_document "$doc"
      pause; type_ "$valor"; key Return
      pause; type_ "$dia"; key Return
      pause; type_ "$deb"
      pause; type_ "$cred"
      pause; type_ "31301"; key Return
      type_ "AGUA "; key Return
      sleep 1.5
      answered "doc-$doc-historico" alt+n "doc $doc: the unknown history's question did not stay" ||
        true
      pause; type_ "0"; key Return
      pause; type_ "$comp"; key Return
      pause; type_ "$valor"
      pause; key alt+o
      sleep 1
      ;;
    esc)
      # Esc on a line typed and not posted: "Terminar digitação de lançamentos ?" with No the
      # default; Enter keeps the form and the line, Alt+O posts it.
      new_document "$doc"
      pause; type_ "$valor"; key Return
      pause; type_ "$dia"; key Return
      pause; type_ "$deb"
      pause; type_ "$cred"
      pause; type_ "0"; key Return
      pause; type_ "$comp"; key Return
      pause; type_ "$valor"
      pause; key Escape
      sleep 1
      [[ $(active) == Aten* ]] || falha "doc $doc: Esc asked nothing (active: $(active))"
      shot "doc-$doc-terminar"
      key Return
      sleep 1
      [[ $(active) == *Lan*amentos* ]] || falha "doc $doc: Enter on the question left the form"
      pause; key alt+o
      sleep 1
      ;;
    reduzido)
      # Reduced codes in a double document: Alt+Z; "20" Enter "10" Enter, a code no account
      # has: Associar (Shift+Tab from Cancelar, Space) and the first account the look-up lists
      # (CAIXA GERAL, moved to). Then the line typed again as a typist does: the day, "20"
      # Enter "10" Enter, Enter on the history, the complement and Enter, the value and Enter
      # (the complement was lost and the value landed in it). The credit line by full code.
      new_document "$doc"
      pause; type_ "$valor"; key alt+b; pause; key Return
      key alt+z; sleep 0.5
      key alt+i; type_ "$dia"
      pause; type_ "20"; key Return; type_ "10"; key Return
      if wait_active "Aten*"; then
        shot "doc-$doc-reduzido-pergunta"
        key shift+Tab; key space
        if wait_active "Pesquisa*"; then
          key Down; key Up; key Return; sleep 1
        else
          falha "doc $doc: Associar opened no look-up"
        fi
      else
        falha "doc $doc: a reduced code no account has asked nothing (active: $(active))"
      fi
      for _ in 1 2 3; do [[ $(active) == *Lan*amentos* ]] && break; key Escape; sleep 0.5; done
      key alt+i; type_ "$dia"
      type_ "20"; key Return; type_ "10"; key Return
      key Return
      type_ "$comp"; key Return
      type_ "$valor"; key Return
      sleep 0.5
      shot "doc-$doc-reduzido"
      pause; key alt+o; sleep 1
      key alt+r; sleep 0.5; key alt+i
      type_line "$dia" "" "$cred" "$comp" "$valor"
      ;;
    errado)
      # The payroll first (document 12), then the line with the unknown account.
      new_document 12
      pause; type_ "3000,00"; key alt+b; pause; key Return
      for l in "${folha[@]}"; do
        IFS='|' read -r _ fdia fdeb fcred fcomp fvalor <<<"$l"
        type_line "$fdia" "$fdeb" "$fcred" "$fcomp" "$fvalor"
      done
      shot "doc-12"
      key alt+n
      new_document "$doc"
      pause; type_ "$valor"; key Return
      type_line "$dia" "$deb" "$cred" "$comp" "$valor"
      shot "doc-$doc-desconhecida"
      # Whatever the keys left open (the question, a search) is closed.
      for _ in 1 2 3; do
        case "$(active)" in
          *Lan*amentos*|*ORBALISTRA*) break ;;
        esac
        key Escape; sleep 1
      done
      # The unknown code refused stays in the debit, which keeps the focus: the typist clears
      # it before going on (leaving it would ask again).
      key End
      for _ in $(seq 1 14); do key BackSpace; done
      sleep 0.5
      shot "doc-$doc-desconhecida-limpa"
      ;;
    *)
      new_document "$doc"
      pause; type_ "$valor"; key Return
      type_line "$dia" "$deb" "$cred" "$comp" "$valor"
      ;;
  esac
  shot "doc-$doc"
done
key Escape
sleep 1
# "Terminar digitação de lançamentos ?" (No the default: Alt+S ends)
shot terminar
key alt+s
sleep 2
shot fim
# The search of the browse (P): Alt+D on the document typed retypes it; closed, the browse has
# the keys again (P did nothing, Esc did not close it).
# Alt+L searches and Esc closes it keeping the filter (Alt+S): the browse has the keys, P
# opens the search again. Then, the filter taken away, Alt+N is the browse's year (it opened
# the Encerramento menu, which took the P typed next).
key p
if wait_active "Consulta*"; then
  type_ "7"; key alt+d; type_ "99"
  sleep 0.5
  shot consulta-documento
  key alt+l; sleep 1
  key Escape
  sleep 1
  if [[ $(active) == Aviso* ]]; then key alt+s; sleep 1; else falha "Esc on a search that filtered asked nothing"; fi
  shot consulta-filtro-mantido
  key p
  wait_active "Consulta*" || falha "P after the search closed did not open it again"
  key Escape
  sleep 1
  [[ $(active) == Aviso* ]] && { key alt+n; sleep 1; }
  # Alt+N: the browse's year takes the focus, and no menu opens (a popup is one more window).
  janelas=$(visiveis)
  key alt+n; sleep 0.5
  shot browse-alt-n
  if (($(visiveis) > janelas)); then
    falha "Alt+N in the browse opened a menu"
    key Escape; sleep 0.5
  fi
  # The grid takes the keys again (a click on its rows), P opens the search.
  xdotool mousemove 900 400 click 1; sleep 0.5
  key p
  wait_active "Consulta*" || falha "P in the browse's grid opened no search"
  key Escape
  sleep 1
  [[ $(active) == Aviso* ]] && { key alt+n; sleep 1; }
else
  falha "P opened no search in the browse"
fi
# Whatever the keys left open (a menu, the search) is closed before going on.
for _ in 1 2 3; do
  w=$(xdotool search --onlyvisible --name "Consulta de Lan" 2>/dev/null | head -1) || true
  [[ -n $w ]] || break
  xdotool windowactivate --sync "$w" 2>/dev/null || true
  key Escape; sleep 1
  [[ $(active) == Aviso* ]] && { key alt+n; sleep 1; }
done
# The browse of the month: Esc closes it.
key Escape
sleep 1

# ---- The company changed by Alt+letters: Ctrl+E, Enter (Alterar), Alt+M, "900" -----------------
# Alt+M is the page "Co&mplementos": the focus must leave the name, whose text "900" replaced.
key ctrl+e
sleep 2
key Return
sleep 2
shot empresa-alterar
# A year the form refuses, left by Tab: "Ano informado esta incorreto." answers Enter, and once
# more Esc; then the year typed right.
key alt+u
for resposta in Return Escape; do
  key ctrl+a; type_ "20x5"; key Tab
  sleep 1
  if [[ $(active) == Aten* ]]; then
    shot "empresa-ano-$resposta"
    key "$resposta"; sleep 1
    [[ $(active) == Aten* ]] && { falha "the wrong year's box ignored $resposta"; key alt+o; sleep 1; }
  else
    falha "a wrong year asked nothing (active: $(active))"
  fi
done
key alt+u; key ctrl+a; type_ "2025"
key alt+m; type_ "900"
sleep 0.5
shot empresa-alt-m
# Alt+C is Cancela's alone; its question defaults to Não: Enter keeps the company typed.
key alt+c
sleep 1
if [[ $(active) == Confirma* ]]; then
  shot empresa-alt-c
  key Return
  sleep 1
  [[ $(active) == Confirma* || $(active) == *ORBALISTRA* ]] &&
    falha "Alt+C, Enter threw the company form away (active: $(active))"
else
  falha "Alt+C on the company asked nothing (active: $(active))"
fi
# The "900" went into the accountant's code (Con&tador) of that page: no such accountant, so
# OK would ask to register one and keep the form; the code is cleared first.
key alt+t; key ctrl+a BackSpace
key alt+o
sleep 2
for _ in 1 2 3; do
  case "$(active)" in
    *Empresas*|*ORBALISTRA*) break ;;
  esac
  shot "empresa-pergunta"
  key Return
  sleep 1
done
if [[ $(active) == Cadastro\ de\ Empresas* ]]; then
  falha "OK left the company form open"
  key alt+c; sleep 1
  [[ $(active) == Confirma* ]] && { key alt+s; sleep 1; }
fi
key Escape
sleep 1

# ---- A day the month has not: February, day 31 ---------------------------------------------
# "Data inválida!" answers Enter once the keyboard is quiet, and Esc; after it the day keeps the
# focus (Enter on it asks again).
# The month list drops down as the browse opens (a window more): Down, Enter take February.
janelas=$(visiveis)
key ctrl+l
for _ in $(seq 1 40); do
  (($(visiveis) > janelas)) && break
  sleep 0.25
done
sleep 1
key Down; sleep 0.3; key Return
sleep 2
shot fevereiro
key Insert
sleep 3
new_document 30
pause; type_ "10,00"; key Return
pause; type_ "31"; key Return
sleep 1.5
if [[ $(active) == ATEN* ]]; then
  shot fevereiro-31
  for resposta in Return Escape; do
    key "$resposta"; sleep 1
    if [[ $(active) == ATEN* ]]; then
      falha "\"Data inválida!\" ignored $resposta"
      xdotool key --delay "$delay" alt+o; sleep 1
    fi
    [[ $resposta == Escape ]] && break
    # The day has the focus again: Enter on it asks once more.
    key Return; sleep 1.5
    [[ $(active) == ATEN* ]] || { falha "after \"Data inválida!\" the day had no focus (Enter asked nothing, active: $(active))"; break; }
  done
else
  falha "day 31 in February asked nothing (active: $(active))"
fi
shot fevereiro-depois
key Escape; sleep 1
[[ $(active) == Aten* ]] && { shot fevereiro-terminar; key alt+s; sleep 2; }
key Escape; sleep 1
shot fevereiro-fim

# ---- Movimento > Processamento > Centro de Custo: its notice takes Enter ----------------------
# The notice ("Clique em OK para prosseguir...") answers Enter; then Alt+O is the form's OK (it
# was the notice's while the notice stayed), refused by a box of its own: no cost centres.
key alt; sleep 0.5
for _ in 1 2 3; do key Right; done
key Down; key Down; key Right; key Down; key Return
if wait_active "Empresa: 0001*"; then
  sleep 1
  shot centro-custo-aviso
  key Return; sleep 1
  key alt+o; sleep 1.5
  if [[ $(active) == Aten* ]]; then
    shot centro-custo-recusa
    key Return; sleep 1
  else
    falha "Enter on the cost centres' notice, then Alt+O: no refusal (active: $(active))"
  fi
  shot centro-custo-depois
  key Escape; sleep 1
  [[ $(active) == "Empresa: 0001"* ]] && { falha "Esc did not close the cost centres' processing"; key alt+s; sleep 1; }
else
  falha "the cost centres' processing did not open (active: $(active))"
fi

# ---- Configurações Gerais > Lalur, Incluir: Esc closes the percentages form -------------------
key ctrl+alt+f
if wait_active "Configura*es gerais*"; then
  sleep 1
  key alt+u; sleep 0.5
  key Insert
  if wait_active "Cadastro Percentuais*"; then
    sleep 0.5
    shot lalur-percentuais
    key Escape; sleep 1
    # A record being typed asks first, Não the default; Alt+S gives it up.
    if [[ $(active) == Confirma* ]]; then shot lalur-percentuais-pergunta; key alt+s; sleep 1; fi
    [[ $(active) == Cadastro\ Percentuais* ]] && { falha "Esc did not close the LALUR percentages"; key alt+c; sleep 1; }
  else
    falha "Insert on the Lalur page opened no form (active: $(active))"
  fi
  shot lalur-fechado
  key Escape; sleep 1
  [[ $(active) == Configura*es\ gerais* ]] && { key alt+f; sleep 1; }
else
  falha "Configurações gerais did not open (active: $(active))"
fi

# ---- Utilitários > Controle de acesso: a profile, then its permissions by mouse and Space ------
# A profile "FISCAL" (code 1) typed in Perfis de usuários.
menu_acesso() {  # the item's place under Controle de acesso (1 Usuários, 2 Perfis, 3 Permissões)
  key alt; sleep 0.5
  for _ in 1 2 3 4 5 6 7; do key Right; done
  key Down; key Up; key Right
  for _ in $(seq 2 "$1"); do key Down; done
  key Return
}
menu_acesso 2
sleep 2
key Insert
if wait_active "Perf*s de usu*rios*"; then
  sleep 1
  type_ "1"; key Return
  type_ "FISCAL"; key Return
  key alt+o; sleep 2
  shot perfil
  # The dialog stays for the next one: Cancela, and Sim to give the empty one up.
  key alt+c; sleep 1
  [[ $(active) == Confirma* ]] && { key alt+s; sleep 1; }
fi
key Escape; sleep 1
# Permissões, page Perfis (Alt+P). A click on a node's text only selects it; Space then flips
# the node with everything under it: Índices/Moedas is denied with Nomes and Valores; Empresa
# clicked, Space, clicked again, Space: denied and allowed again, every item under it with it.
# Aplicar (Ctrl+A) writes the marks, read back from CTPA at the end.
menu_acesso 3
if wait_active "Permiss*es de acesso*"; then
  sleep 1
  key alt+p; sleep 1.5
  shot permissoes
  xdotool mousemove 648 281 click 1; sleep 0.5
  key space; sleep 0.5
  xdotool mousemove 610 353 click 1; sleep 0.5
  key space; sleep 0.5
  xdotool mousemove 610 353 click 1; sleep 0.5
  key space; sleep 0.5
  shot permissoes-marcadas
  key ctrl+a; sleep 1.5
  key Escape; sleep 1
  [[ $(active) == Permiss*es* ]] && { falha "Esc did not close the permissions"; key alt+f; sleep 1; }
else
  falha "the permissions window did not open (active: $(active))"
fi

# ---- The closing wizard: Encerramento > Encerrar Período, Iniciar, then Cancela ------------------
key alt
sleep 0.5
for _ in 1 2 3 4 5 6; do key Right; done
key Down
sleep 0.5
key Return
if wait_active "Encerramento*"; then
  sleep 1
  shot encerramento
  # Lucros e prejuízos acumulados, resultado do período, the date.
  type_ "2340100001"; key Tab
  type_ "2340100002"; key Tab
  type_ "5110100001"; key Tab
  type_ "31012025"
  for _ in 1 2 3 4 5 6 7 8 9; do
    key alt+a
    sleep 1
    [[ $(active) == Encerramento* ]] || { shot "encerramento-aviso"; key Return; sleep 1; }
    xdotool search --onlyvisible --name "Encerramento" >/dev/null 2>&1 || break
    shot "encerramento-passo"
    key alt+i
    sleep 3
    [[ $(active) == Encerramento* ]] || { shot "encerramento-aviso"; key Return; sleep 2; }
  done
  shot encerramento-gerado
  key alt+c
  sleep 1
  shot encerramento-cancela
  # "Deseja realmente cancelar o assistente de encerramento ..." Sim, then whatever it says.
  key alt+s
  sleep 2
  for _ in 1 2 3; do
    case "$(active)" in
      *ORBALISTRA*) break ;;
    esac
    shot "encerramento-depois"
    echo "closing wizard said: $(active)" >>"$work/encerramento.txt"
    key Return
    sleep 1
  done
else
  falha "the closing wizard did not open"
fi
shot fim-encerramento

# ---- Ativo: an asset, then its write-off date typed day and month -----------------------------
# Cadastro de bens, Incluir: account, number, acquisition, description, type and nature by their
# lists, quantity and value; OK keeps the form for the next asset (Cancela, Sim closes it).
chave_bem() {  # account, number and acquisition of the asset, each with Enter
  type_ "1230100004"; key Return
  type_ "1"; key Return
  type_ "05012025"; key Return; sleep 1.5
}
key alt; sleep 0.3
key Right; key Right; key Down; key Return
sleep 2
key Insert
if wait_active "Cadastro de Bens*"; then
  sleep 1
  chave_bem
  type_ "MESA DE ESCRITORIO"; key Return
  key Return
  key Down; key Return
  key Down; key Return
  for _ in 1 2 3 4; do key Return; done
  type_ "1"; key Return
  type_ "1200,00"; key Return
  sleep 0.5
  shot bem
  key alt+o; sleep 1.5
  key alt+c; sleep 1
  [[ $(active) == Confirma* ]] && { key alt+s; sleep 1; }
else
  falha "Cadastro de bens opened no form (active: $(active))"
fi
key Escape; sleep 1
# Baixa de bens, Incluir: the asset, then the date, which comes as "  /  /2025": the day and
# month typed keep the year (they wiped it, "Data inválida!").
key alt; sleep 0.3
key Right; key Right; key Down; key Down; key Return
sleep 2
key Insert
if wait_active "Cadastro de Baixa*"; then
  sleep 1
  chave_bem
  type_ "2006"; key Return; sleep 1.5
  shot baixa-data
  if [[ $(active) == ATEN* ]]; then
    falha "the write-off date typed day and month was refused (the year was lost)"
    key Return; sleep 1
  fi
  key alt+c; sleep 1
  [[ $(active) == Confirma* ]] && { key alt+s; sleep 1; }
else
  falha "Baixa de bens opened no form (active: $(active))"
fi
key Escape; sleep 1

# ---- Integrações: a layout typed in Configurar arquivos, then a file imported by Ctrl+I -------
# The layout: code, name, DELIMITADO (Down in its list), ";" and the document 99001; in its grid
# Space makes a row active and Enter goes to its order, Enter on from there back to the grid's
# next row: debit 1, credit 2, value 3 (decimal point), date 4 (dd/mm/aaaa, Down on its
# choice), complement 5. OK keeps the form for the next layout (Cancela, Sim closes it).
# lines of the file: debit;credit;value;date;complement
importados=(
  "1110100001;3110100001;250,00;12/03/2025;VENDA IMPORTADA NF 7"
  "4220200001;1110200001;1.234,56;20/03/2025;ALUGUEL IMPORTADO"
)
printf '%s\r\n' "${importados[@]}" >"$work/home/importa.txt"
ordem() {  # the grid row made active and given its order (the panel's Enter goes on)
  key space Return; key ctrl+a; type_ "$1"; key Return
}
key alt; sleep 0.5
for _ in 1 2 3 4 5; do key Right; done
key Down; key Down; key Down; key Return
sleep 2
key Insert
if wait_active "Configura*es de Integra*"; then
  sleep 1
  type_ "1"; key Return
  type_ "IMPORTA"; key Return
  key Down; key Return
  key ctrl+a; type_ ";"; key Return
  type_ "99001"; key Return
  key Down Down
  ordem 1; key Return
  ordem 2; key Return
  key Down Down
  ordem 3; key Return; key Return
  ordem 4; key Return; key Down; key Return
  ordem 5; key Return
  sleep 0.5
  shot layout-importacao
  key alt+o; sleep 1.5
  [[ $(active) == Aten* ]] && { falha "the import layout typed was refused"; key Return; sleep 1; }
  key alt+c; sleep 1
  [[ $(active) == Confirma* ]] && { key alt+s; sleep 1; }
else
  falha "Configurar arquivos opened no form (active: $(active))"
fi
key Escape; sleep 1
# The import: March (Down three times in the month's list), the file's name, Gerar (Alt+G); the
# summary that ends it closes with Enter (its OK ignored Enter).
key ctrl+i
if wait_active "Integra*o*"; then
  sleep 1
  key alt+m; key Down Down Down
  key alt+v; type_ "$work/home/importa.txt"
  sleep 0.5
  shot importacao
  key alt+g
  sleep 3
  shot importacao-resumo
  [[ $(active) == Integra*o* ]] || { falha "the import showed no summary (active: $(active))"; key Return; sleep 1; }
  key Return; sleep 1
  if [[ $(active) == Integra*o* ]]; then
    falha "Enter on the import summary did not close it"
    key alt+o; sleep 1
  fi
else
  falha "Ctrl+I opened no import (active: $(active))"
fi

# ---- What was posted against what was typed --------------------------------------------------
data="$work/home/ORBALISTRA/Dados/0001/2025"
printf '%s\n' "${documents[@]}" >"$work/digitados.txt"
printf '%s\n' "${folha[@]}" >"$work/folha.txt"
printf '%s\n' "${importados[@]}" >"$work/importados.txt"
/usr/bin/python3 - "$data" "$work/digitados.txt" "$work/folha.txt" "$work/falhas.txt" \
  "$work/home/ORBALISTRA/Dados" "$work/encerramento.txt" "$work/home/ORBALISTRA" \
  "${chaves[*]}" "$work/importados.txt" <<'EOF'
import sys, glob, os, struct, datetime
from decimal import Decimal
pasta, digitados, folha, falhas_txt, raiz, encerramento_txt, geral, chaves, importados = sys.argv[1:10]
arqs = [f for f in glob.glob(os.path.join(pasta, "*")) if os.path.basename(f).upper() == "CGLA01.DBF"]
if not arqs:
    print("no CGLA01.DBF in", pasta); sys.exit(1)

def linhas(nome):
    # dbfread stops at the 32-byte descriptors of the older levels: level 7 (48-byte
    # descriptors after a 68-byte header) is read here from the published layout.
    dados = open(nome, "rb").read()
    if dados[0] not in (0x04, 0x8C):
        from dbfread import DBF
        yield from DBF(nome, encoding="cp850", ignore_missing_memofile=True)
        return
    n, cab, tam = struct.unpack_from("<IHH", dados, 4)
    campos, pos = [], 68
    while dados[pos] != 0x0D:
        nomec = dados[pos:pos + 32].split(b"\0")[0].decode("ascii")
        campos.append((nomec, chr(dados[pos + 32]), dados[pos + 33]))
        pos += 48
    for i in range(n):
        reg = dados[cab + i * tam: cab + (i + 1) * tam]
        if reg[:1] == b"*":
            continue
        r, p = {}, 1
        for nomec, tipo, largura in campos:
            bruto = reg[p:p + largura]
            p += largura
            if tipo == "D":
                t = bruto.decode("ascii").strip()
                r[nomec] = datetime.date(int(t[:4]), int(t[4:6]), int(t[6:])) if t else None
            elif tipo in "NF":
                t = bruto.decode("ascii").strip()
                r[nomec] = Decimal(t) if t else Decimal(0)
            elif tipo == "O":
                # a double stored to sort as bytes: sign bit flipped, negatives all inverted
                b = bytes(x ^ 0xFF for x in bruto) if not bruto[0] & 0x80 else bytes([bruto[0] ^ 0x80]) + bruto[1:]
                r[nomec] = Decimal(repr(struct.unpack(">d", b)[0]))
            else:
                r[nomec] = bruto.decode("cp850", "replace")
        yield r

postados = {}
for r in linhas(arqs[0]):
    postados.setdefault(str(r["DOC"]).strip().lstrip("0"), []).append(r)
falhas = fora = 0
def centavos(valor):
    return int(Decimal(valor.replace(".", "").replace(",", ".")) * 100)
for linha in open(digitados, encoding="utf-8"):
    doc, dia, deb, cred, comp, valor, como = linha.rstrip("\n").split("|")
    rs = postados.pop(doc, [])
    if como == "reduzido":
        rs = sorted(rs, key=lambda r: str(r["LANC"]))
        got = [(str(r["DEB"]).strip(), str(r["CRED"]).strip(), str(r["HIST"]).strip(),
                int(round(Decimal(str(r["VALOR"])) * 100)), "%02d" % r["DATA"].day if r["DATA"] else "")
               for r in rs]
        want = [(deb, "", comp, centavos(valor), dia), ("", cred, comp, centavos(valor), dia)]
        if got != want:
            print("doc %s (reduced codes) typed %s posted %s" % (doc, want, got))
            falhas += 1
        continue
    if como == "errado":
        if rs:
            print("doc %s with an account the chart lacks: %d entries posted" % (doc, len(rs)))
            falhas += 1
        else:
            print("doc %s with an account the chart lacks: not posted" % doc)
            fora += 1
        continue
    ok = len(rs) == 1
    if ok:
        r = rs[0]
        data = r["DATA"]
        got = (str(r["DEB"]).strip(), str(r["CRED"]).strip(), str(r["HIST"]).strip(),
               int(round(Decimal(str(r["VALOR"])) * 100)), "%02d" % data.day if data else "")
        ok = got == (deb, cred, comp, centavos(valor), dia)
        if not ok:
            print("doc %s typed %s posted %s" % (doc, (deb, cred, comp, centavos(valor), dia), got))
    else:
        print("doc %s: %d entries posted" % (doc, len(rs)))
    falhas += not ok
# The payroll: its lines in the order typed.
folha_linhas = [l.rstrip("\n").split("|") for l in open(folha, encoding="utf-8")]
rs = sorted(postados.pop(folha_linhas[0][0], []), key=lambda r: str(r["LANC"]))
got = [(str(r["DEB"]).strip(), str(r["CRED"]).strip(), str(r["HIST"]).strip(),
        int(round(Decimal(str(r["VALOR"])) * 100)), "%02d" % r["DATA"].day if r["DATA"] else "")
       for r in rs]
want = [(deb, cred, comp, centavos(valor), dia) for _, dia, deb, cred, comp, valor in folha_linhas]
if got != want:
    print("payroll typed %s posted %s" % (want, got))
    falhas += 1
# The account the chart lacks was not made.
plano = [f for f in glob.glob(os.path.join(pasta, "*")) if os.path.basename(f).upper() == "CGPC.DBF"]
for r in (linhas(plano[0]) if plano else []):
    if str(r["CODIGO"]).strip() == "1110100009":
        print("account 1110100009 was made in the chart")
        falhas += 1
for doc, rs in postados.items():
    if doc == "99998":
        continue
    print("doc %s posted but never typed (%d entries)" % (doc, len(rs)))
    falhas += 1
# The company changed by Alt+letters keeps its name.
for nome in [f for f in glob.glob(os.path.join(raiz, "*")) if os.path.basename(f).upper() == "GECE.DBF"]:
    for r in linhas(nome):
        if str(r["CODIGO"]).strip().lstrip("0") == "1" and str(r["NOME"]).strip() != "PADARIA BOM GRAO LTDA":
            print("the company's name became %r (company form, Alt+M)" % str(r["NOME"]).strip())
            falhas += 1
# A closing wizard cancelled after Iniciar leaves no closing entries (document 99998) behind
# without a word.
if "99998" in postados:
    dito = os.path.exists(encerramento_txt)
    print("closing wizard cancelled: %d closing entries (99998) left, %s" %
          (len(postados["99998"]), "the program said: " + open(encerramento_txt).read().strip() if dito else "without a word"))
    falhas += not dito
def tabela(onde, nome):
    return [f for f in glob.glob(os.path.join(onde, "*")) if os.path.basename(f).upper() == nome]
# The six key accounts typed before the chart existed were stored as typed.
campos = ["CT_LUC_VDA", "CT_PRE_VDA", "CT_CAPITAL", "CT_RES_PER", "CT_PRE_ACU", "CT_LUC_ACU"]
for nome in tabela(pasta, "CGCF.DBF")[:1]:
    r = next(iter(linhas(nome)), {})
    got = ["".join(c for c in str(r.get(c, "")) if c.isdigit()) for c in campos]
    if got != chaves.split():
        print("key accounts typed %s stored %s" % (chaves.split(), got))
        falhas += 1
# The profile's permissions as Aplicar wrote them: Índices/Moedas denied with Nomes and Valores,
# Empresa (denied and allowed again by Space) allowed with every item under it.
negados = {"mnuIndMoedas", "mnuNomes", "mnuValores"}
permitidos = {"mnuGeral", "mnuGeralEmp", "mnuFinalizar", "mnuEmpresas", "mnuHistorico",
              "mnuPlanoContas", "mnuSaldosIni", "mnuCentrosCustos", "mnuItemLalurPlano",
              "mnuConfiguracoes"}
arq = tabela(geral, "CTPA.DBF")
nomes = {str(r["NOME"]).strip() for r in (linhas(arq[0]) if arq else [])
         if str(r["CODIGO"]).strip().lstrip("0") == "1"}
if nomes & negados or permitidos - nomes:
    print("profile 001: allowed though denied %s, denied though allowed %s"
          % (sorted(nomes & negados), sorted(permitidos - nomes)))
    falhas += 1
# The file imported into March: one entry a line, in the file's order, document 99001.
arq = tabela(pasta, "CGLA03.DBF")
rs = sorted((r for r in (linhas(arq[0]) if arq else []) if str(r["DOC"]).strip() == "99001"),
            key=lambda r: str(r["LANC"]))
got = [(str(r["DEB"]).strip(), str(r["CRED"]).strip(), str(r["HIST"]).strip(),
        int(round(Decimal(str(r["VALOR"])) * 100)), r["DATA"].strftime("%d/%m/%Y") if r["DATA"] else "")
       for r in rs]
want = []
for l in open(importados, encoding="utf-8"):
    deb, cred, valor, data, comp = l.rstrip("\n").split(";")
    want.append((deb, cred, comp, centavos(valor), data))
if got != want:
    print("import of March: file %s posted %s" % (want, got))
    falhas += 1
# The checks made while typing.
if os.path.exists(falhas_txt):
    for l in open(falhas_txt, encoding="utf-8"):
        print(l.rstrip())
        falhas += 1
typed = sum(1 for _ in open(digitados)) + 1
print("documents typed: %d, posted as typed: %d, not posted: %d, wrong: %d"
      % (typed, typed - falhas - fora, fora, falhas))
sys.exit(1 if falhas else 0)
EOF
