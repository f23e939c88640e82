#include "journal/procura_lanc.h"

#include <QDir>
#include <optional>

#include "core/campos.h"
#include "core/dinheiro.h"
#include "core/zrtable.h"
#include "journal/mescontabil.h"
#include "journal/postagem.h"
#include "journal/tabelas.h"
#include "platform/dbe/query.h"
#include "platform/dbe/syncscope.h"

namespace {

// One range criterion: "CAMPO >= Q(de)" and, when the to text is given, " AND CAMPO <= Q(ate)".
// A code range whose empty end is open on that side, as every code range is; both ends
// empty: no condition.
QString Faixa(const char* campo, const QString& de, const QString& ate) {
  QStringList partes;
  if (!de.isEmpty()) partes << QString::fromLatin1(campo) + QStringLiteral(" >= ") + AspasFiltro(de);
  if (!ate.isEmpty())
    partes << QString::fromLatin1(campo) + QStringLiteral(" <= ") + AspasFiltro(ate);
  return partes.join(QStringLiteral(" AND "));
}

// A date edit left empty shows its mask's separators only.
bool DataVazia(const QString& texto) {
  for (QChar c : texto)
    if (c.isDigit()) return false;
  return true;
}

// F + " AND " + piece, or the piece alone when F is empty.
void Junta(QString& f, const QString& peca) {
  if (peca.isEmpty()) return;
  f = f.isEmpty() ? peca : f + QStringLiteral(" AND ") + peca;
}

}  // namespace

QString AspasFiltro(const QString& x) {
  return QLatin1Char('\'') + QString(x).replace(QLatin1Char('\''), QStringLiteral("''")) +
         QLatin1Char('\'');
}

QString FiltroNumeros(const QStringList& numeros) {
  if (numeros.isEmpty())
    return QStringLiteral("(LANC=") + AspasFiltro(QStringLiteral("1-1-1")) + ')';
  auto peca = [](const QString& a, const QString& b) {
    if (a == b) return QStringLiteral("(LANC=") + AspasFiltro(a) + QLatin1Char(')');
    return QStringLiteral("((LANC>=") + AspasFiltro(a) + QStringLiteral(") AND (LANC<=") +
           AspasFiltro(b) + QStringLiteral("))");
  };
  QStringList pecas;
  QString inicio = numeros.first(), fim = inicio;
  for (int i = 1; i < numeros.size(); ++i) {
    bool ok1 = false, ok2 = false;
    const qint64 anterior = fim.toLongLong(&ok1);
    const qint64 atual = numeros[i].toLongLong(&ok2);
    if (ok1 && ok2 && atual == anterior + 1) {
      fim = numeros[i];
      continue;
    }
    pecas << peca(inicio, fim);
    inicio = fim = numeros[i];
  }
  pecas << peca(inicio, fim);
  return QLatin1Char('(') + pecas.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QStringList LancamentosComComplemento(const TZrTable& lancamentos, const QString& texto) {
  dbe::TQuery q;
  q.SetDatabaseName(lancamentos.DatabaseName());
  q.SetSQL({QStringLiteral("SELECT LANC FROM ") + lancamentos.TableName() +
            QStringLiteral(" WHERE HIST LIKE ") +
            AspasFiltro(QLatin1Char('%') + dbe::LikeLiteral(texto) + QLatin1Char('%')) +
            QStringLiteral(" ESCAPE '\\' ORDER BY LANC")});
  q.Open();
  QStringList numeros;
  for (q.First(); !q.Eof(); q.Next()) numeros << TextoCampo(q, CGLA::LANC);
  q.Close();
  return numeros;
}

QString ValorFiltro(double valor) {
  // from whole cents: the text rounds as the books do (half away from zero), at any size
  const qint64 c = Centavos(valor);
  const qint64 a = c < 0 ? -c : c;
  return (c < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char('.') +
         QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
}

QString MontaFiltro(const TCriteriosProcura& c, const TZrTable& lancamentos) {
  QString f;
  Junta(f, Faixa(CGLA::DOC, c.DocIni.trimmed(), c.DocFim.trimmed()));
  Junta(f, Faixa(CGLA::LANC, c.LanIni.trimmed(), c.LanFim.trimmed()));
  if (!DataVazia(c.DataIni)) {
    QString p = QStringLiteral("DATA >= ") + AspasFiltro(c.DataIni.trimmed());
    if (!DataVazia(c.DataFim))
      p += QStringLiteral(" AND DATA <= ") + AspasFiltro(c.DataFim.trimmed());
    Junta(f, p);
  }
  if (c.ValorIni > 0) {
    QString p = QStringLiteral("VALOR >= ") + ValorFiltro(c.ValorIni);
    if (c.ValorFim > 0) p += QStringLiteral(" AND VALOR <= ") + ValorFiltro(c.ValorFim);
    Junta(f, p);
  }
  Junta(f, Faixa(CGLA::LANC_PAD, c.LPadIni.trimmed(), c.LPadFim.trimmed()));
  Junta(f, Faixa(CGLA::CODHIST, c.HistIni.trimmed(), c.HistFim.trimmed()));
  if (!c.Complemento.trimmed().isEmpty())
    Junta(f, FiltroNumeros(LancamentosComComplemento(lancamentos, c.Complemento.trimmed())));
  return f;
}

int ContaLinhas(TZrTable& lancamentos) {
  // The table's record count ignores its filter: the rows are counted by walking them.
  lancamentos.DisableControls();
  struct Religa {
    TZrTable& t;
    ~Religa() { t.EnableControls(); }
  } religa{lancamentos};
  int n = 0;
  for (lancamentos.First(); !lancamentos.Eof(); lancamentos.Next()) ++n;
  lancamentos.First();
  return n;
}

int AplicaFiltro(TZrTable& lancamentos, const QString& filtro) {
  lancamentos.SetFiltered(false);
  lancamentos.SetFilter(filtro);
  lancamentos.SetFiltered(true);
  const int n = ContaLinhas(lancamentos);
  lancamentos.First();  // the browse's descriptions follow the first row
  return n;
}

void RetiraFiltro(TZrTable& lancamentos) {
  lancamentos.SetFiltered(false);
  lancamentos.SetFilter(QString());
  lancamentos.First();
}

TExclusaoSelecao ExcluiSelecao(TMesLancamentos& mes,
                               const std::function<bool(int, int)>& progresso) {
  TExclusaoSelecao r;
  TZrTable& cursor = mes.Lancamentos();
  struct Alvo {
    QString lanc, doc;
  };
  std::vector<Alvo> alvos;
  {
    cursor.DisableControls();
    struct Religa {
      TZrTable& t;
      ~Religa() { t.EnableControls(); }
    } religa{cursor};
    for (cursor.First(); !cursor.Eof(); cursor.Next())
      alvos.push_back({TextoCampo(cursor, CGLA::LANC), TextoCampo(cursor, CGLA::DOC)});
  }
  r.Selecionados = int(alvos.size());
  struct Atualiza {
    TZrTable& t;
    ~Atualiza() {
      if (!t.Active()) return;
      t.Refresh();  // the entries went through another cursor
      t.First();
    }
  } atualiza{cursor};
  const int total = r.Selecionados;
  if (progresso && !progresso(0, total)) {
    r.Cancelada = true;
    return r;
  }
  dbe::TBatchScope lote;  // one sync of the month's files for the whole run
  int feitos = 0;
  for (const Alvo& a : alvos) {
    if (DocumentoEncerramento(a.doc)) {
      ++r.Ignorados;  // only the closing cancellation takes these back
    } else {
      try {
        ExcluiLancamento(mes, a.lanc);
        ++r.Excluidos;
      } catch (const EPostagem& e) {
        r.LancamentoFalho = a.lanc;
        r.Erro = e.Mensagem();
        r.MesMarcado = e.MesMarcado();
        break;
      }
    }
    ++feitos;
    if (progresso && !progresso(feitos, total) && feitos < total) {
      r.Cancelada = true;
      break;
    }
  }
  lote.End();
  return r;
}

namespace {

QString Lancamentos(int n) {
  return n == 1 ? QStringLiteral("1 lançamento") : QStringLiteral("%1 lançamentos").arg(n);
}

}  // namespace

QString MensagemExclusaoSelecao(const TExclusaoSelecao& r) {
  QStringList partes;
  if (!r.LancamentoFalho.isEmpty()) {
    partes << QStringLiteral("A exclusão parou no lançamento %1, que não foi excluído.")
                  .arg(r.LancamentoFalho)
           << r.Erro;
  } else if (r.Cancelada) {
    partes << QStringLiteral("Exclusão cancelada.");
  }
  if (!r.LancamentoFalho.isEmpty() || r.Cancelada)
    partes << (r.Excluidos == 1
                   ? QStringLiteral("1 lançamento foi excluído.")
                   : QStringLiteral("%1 lançamentos foram excluídos.").arg(r.Excluidos));
  if (r.Ignorados > 0)
    partes << (r.Ignorados == 1
                   ? QStringLiteral("1 lançamento dos documentos de encerramento (99998 e 99999) "
                                    "não foi excluído: só o cancelamento do encerramento o remove.")
                   : QStringLiteral("%1 dos documentos de encerramento (99998 e 99999) não foram "
                                    "excluídos: só o cancelamento do encerramento os remove.")
                         .arg(Lancamentos(r.Ignorados)));
  return partes.join(QStringLiteral("\r"));
}
