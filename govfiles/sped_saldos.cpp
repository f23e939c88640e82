#include "govfiles/sped_saldos.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <map>

#include "core/arquivoslivros.h"
#include "core/dinheiro.h"
#include "journal/documentos.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "govfiles/sped_blocos.h"
#include "govfiles/sped_escrita.h"
#include "journal/lancamento.h"
#include "journal/tabelas.h"

namespace sped {

namespace {

const char* const kMsgSemPlanoSped = "Não existe plano de contas para esta empresa.";
const char* const kMsgSemSaldosSped =
    "Não existe o arquivo de saldo de contas,\rfaça um processamento do movimento da empresa.";

void AbreSaldosBlocoISped(const TContextoSped& ctx, TZrTable& cgsc) {
  AbreObrigatoria(cgsc, QString::fromLatin1(CGSC::Arquivo), ctx.Empresa, ctx.Ano, {}, false,
                  QString::fromUtf8(kMsgSemSaldosSped));
}

void ProgressoMesBlocoISped(TContextoSped& ctx, int mes, const char* registros) {
  ctx.MesAtual = NomeMesSped(mes);
  if (ctx.Progresso)
    ctx.Progresso(QStringLiteral("Lendo o mês de ") + ctx.MesAtual +
                  QStringLiteral(" do Registro ") + QString::fromLatin1(registros) +
                  QStringLiteral("..."));
}

// Balance of an account for a month in cents.
struct TSaldoCentavosBlocoISped {
  qint64 Inicial = 0, Debito = 0, Credito = 0, Final = 0;
  bool Zero() const { return Inicial == 0 && Debito == 0 && Credito == 0 && Final == 0; }
};

TSaldoCentavosBlocoISped SaldoMesBlocoISped(const TContextoSped& ctx, TZrTable& cgsc,
                                            const QString& conta, int mes, int modo) {
  TSaldoMes s;
  SaldoContaMes(conta, mes, modo, s, ctx.Grupos, cgsc);
  return {Centavos(s.SaldoAnterior), Centavos(s.MovDebito), Centavos(s.MovCredito),
          Centavos(s.SaldoAtual)};
}

bool NaturezaDevedoraBlocoISped(const QString& tipoGrupo) {
  return tipoGrupo == u"1" || tipoGrupo == u"4" || tipoGrupo == u"5";
}

// The standard histories the company's entries read, by code.
QHash<QString, QString> LeHistoricosBlocoISped(const QString& empresa) {
  QHash<QString, QString> nomes;
  TZrTable cghp;
  if (!AbreSeExiste(cghp, QStringLiteral("CGHP"), EmpresaDosHistoricos(empresa), {}, {}, false))
    return nomes;
  for (cghp.First(); !cghp.Eof(); cghp.Next()) {
    const QString codigo = cghp.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
    if (!codigo.isEmpty() && !nomes.contains(codigo))
      nomes.insert(codigo, cghp.FieldByName(QStringLiteral("NOME"))->AsString().trimmed());
  }
  return nomes;
}

// An entry being assembled: the rows of one document and one date read since that
// document's last balanced entry. Rows of other documents never join it, so an entry left
// short while others are posted cannot swallow them and carry their dates.
struct TLancamentoAbertoSped {
  qint64 Debito = 0, Credito = 0;
  std::vector<QStringList> Registros;  // I250 fields, last built first
  QStringList Numeros;                 // LANC of the rows
  QString Documento;                   // DOC, trimmed
  QDate Data;
  qint64 Ordem = 0;                    // position of its first row in the month
};
// Document (trimmed) and date of the rows of one entry.
using TChaveLancamentoSped = std::pair<QString, qint64>;

QString ListaErrosBlocoISped(const QString& titulo, const QStringList& erros) {
  QString texto = titulo;
  const int n = std::min<int>(int(erros.size()), kMaxErrosLancamentosSped);
  for (int i = 0; i < n; ++i) texto += QLatin1Char('\r') + erros[i];
  if (erros.size() > n)
    texto += QStringLiteral("\r... e mais %1 ocorrência(s).").arg(erros.size() - n);
  return texto;
}

}  // namespace

QString HistoricoI250(const QString& nomeHistorico, const QString& texto) {
  const QString prefixo = nomeHistorico.isEmpty() ? QString() : nomeHistorico + QLatin1Char(' ');
  return TiraControles(prefixo + texto);
}

std::vector<TContaPlanoSped> LePlanoSped(const TContextoSped& ctx) {
  TZrTable cgpc;
  AbreObrigatoria(cgpc, QStringLiteral("CGPC"), ctx.Empresa, ctx.Ano, {}, false,
                  QString::fromUtf8(kMsgSemPlanoSped));
  std::vector<TContaPlanoSped> contas;
  for (cgpc.First(); !cgpc.Eof(); cgpc.Next()) {
    TContaPlanoSped c;
    c.Codigo = cgpc.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
    c.Tipo = cgpc.FieldByName(QStringLiteral("TIPO"))->AsString().trimmed();
    c.Nome = cgpc.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
    if (!c.Codigo.isEmpty()) contas.push_back(c);
  }
  std::sort(contas.begin(), contas.end(),
            [](const TContaPlanoSped& a, const TContaPlanoSped& b) { return a.Codigo < b.Codigo; });
  return contas;
}

void GeraSaldosI150(TContextoSped& ctx) {
  TZrTable cgsc;
  AbreSaldosBlocoISped(ctx, cgsc);
  const std::vector<TContaPlanoSped> contas = LePlanoSped(ctx);
  // Each month starts where the month before ended, so a file always chains even when a
  // stored amount carries more than two decimals.
  std::map<QString, qint64> finalAnterior;
  qint32 linhasI155 = 0;
  for (int mes = ctx.MesInicial; mes <= ctx.MesFinal; ++mes) {
    ProgressoMesBlocoISped(ctx, mes, "I150 e I155");
    ctx.Escrita->Linha(QStringLiteral("I150"),
                       {DataInicioMes(mes, ctx.AnoInt()), DataFimMes(mes, ctx.AnoInt())});
    for (const TContaPlanoSped& c : contas) {
      if (c.Sintetica()) continue;
      TSaldoCentavosBlocoISped s =
          SaldoMesBlocoISped(ctx, cgsc, c.Codigo, mes, ctx.ModoSaldoFinal());
      if (const auto it = finalAnterior.find(c.Codigo); it != finalAnterior.end())
        s.Inicial = it->second;
      const QString tipo = ctx.TipoGrupo(c.Codigo);
      const qint64 movimento = s.Debito - s.Credito;
      s.Final = s.Inicial + (NaturezaDevedoraBlocoISped(tipo) ? movimento : -movimento);
      finalAnterior[c.Codigo] = s.Final;
      if (s.Zero()) continue;
      ctx.Escrita->Linha(
          QStringLiteral("I155"),
          {c.Codigo, QString(), Valor(s.Inicial), IndicadorDC(tipo, s.Inicial), Valor(s.Debito),
           Valor(s.Credito), Valor(s.Final), IndicadorDC(tipo, s.Final)});
      ++linhasI155;
    }
  }
  if (linhasI155 == 0)
    throw EGeracaoSped(QStringLiteral(
        "Nenhuma conta tem saldo ou movimento no período: o arquivo ficaria sem os saldos "
        "(registro I155).\rFaça um processamento do movimento da empresa."));
}

void GeraLancamentosI200(TContextoSped& ctx) {
  const bool fcont = ctx.Modo == 1;
  if (fcont && ctx.OpcaoLancamentos != 0) return;
  const QHash<QString, QString> historicos = LeHistoricosBlocoISped(ctx.Empresa);
  QStringList erros;
  for (int mes = ctx.MesInicial; mes <= ctx.MesFinal; ++mes) {
    const QString mm = TextoMes(mes);
    TZrTable cgla;
    if (!AbreSeExiste(cgla, QString::fromLatin1(CGLA::Arquivo), ctx.Empresa, ctx.Ano, mm))
      continue;  // a month without entries
    cgla.SetIndexName(QString::fromLatin1(CGLA::TagLanc));
    ProgressoMesBlocoISped(ctx, mes, "I200 e I250");
    std::map<TChaveLancamentoSped, TLancamentoAbertoSped> abertos;
    qint64 ordem = 0;
    for (cgla.First(); !cgla.Eof(); cgla.Next()) {
      const TLancamento l = TLancamento::DoRegistro(cgla);
      const bool encerramento = DocumentoEncerramento(l.DOC);
      if (fcont && encerramento) continue;
      // the closing the file does not report: its entries are not in the balances either
      if (ctx.DocumentoForaDaLeitura(l.DOC)) continue;
      if (l.DEB.isEmpty() && l.CRED.isEmpty()) {
        erros << QStringLiteral(
                     "Mês %1, lançamento %2: sem conta de débito e sem conta de crédito.")
                     .arg(mm, l.LANC);
        continue;
      }
      const TChaveLancamentoSped chave{l.DOC.trimmed(), l.DATA.toJulianDay()};
      auto [it, novo] = abertos.try_emplace(chave);
      TLancamentoAbertoSped& aberto = it->second;
      if (novo) {
        aberto.Documento = chave.first;
        aberto.Data = l.DATA;
        aberto.Ordem = ordem++;
      }
      const qint64 valor = Centavos(l.VALOR);
      const QString hist = HistoricoI250(historicos.value(l.CODHIST), l.HIST);
      // Lines go in front: an entry lists its last row first, a row its credit before its debit.
      auto lado = [&](const QString& conta, const char* dc) {
        aberto.Registros.insert(aberto.Registros.begin(),
                                QStringList{conta, QString(), Valor(valor), QString::fromLatin1(dc),
                                            QString(), QString(), hist, QString()});
      };
      if (!l.DEB.isEmpty()) {
        aberto.Debito += valor;
        lado(l.DEB, "D");
      }
      if (!l.CRED.isEmpty()) {
        aberto.Credito += valor;
        lado(l.CRED, "C");
      }
      aberto.Numeros << l.LANC;
      if (aberto.Debito != aberto.Credito) continue;

      QString indicador = QStringLiteral("N");
      if (fcont) {
        if (!l.LANCRTB.isEmpty() && l.LANCRTB != u"N") indicador = QStringLiteral("F");
      } else if (encerramento) {
        indicador = QStringLiteral("E");
      }
      ctx.MesAtual = NomeMesSped(mes);
      ctx.Escrita->Linha(QStringLiteral("I200"),
                         {mm + l.LANC, Data(l.DATA), Valor(aberto.Credito), indicador});
      for (const QStringList& r : aberto.Registros) ctx.Escrita->Linha(QStringLiteral("I250"), r);
      abertos.erase(it);
    }
    // An entry never spans two months: what is still open is a fault of this month's books.
    std::vector<TLancamentoAbertoSped> restantes;
    for (auto& [chave, aberto] : abertos) restantes.push_back(std::move(aberto));
    std::sort(restantes.begin(), restantes.end(),
              [](const auto& a, const auto& b) { return a.Ordem < b.Ordem; });
    for (const TLancamentoAbertoSped& a : restantes)
      erros << QStringLiteral(
                   "Mês %1, lançamentos %2 (documento %3 de %4): débitos %5 e créditos %6 não "
                   "se igualam.")
                   .arg(mm, a.Numeros.join(QStringLiteral(", ")), a.Documento,
                        a.Data.toString(QStringLiteral("dd/MM/yyyy")), Valor(a.Debito),
                        Valor(a.Credito));
  }
  if (!erros.isEmpty())
    throw EGeracaoSped(ListaErrosBlocoISped(
        QStringLiteral("Há lançamentos que não formam partidas completas; corrija-os e gere o "
                       "arquivo novamente:"),
        erros));
}

void GeraSaldosI350(TContextoSped& ctx) {
  if (ctx.Modo == 0) {
    QStringList erros;
    for (int mes = ctx.MesInicial; mes <= ctx.MesFinal; ++mes) {
      const QString mm = TextoMes(mes);
      TZrTable cgla;
      if (!AbreSeExiste(cgla, QString::fromLatin1(CGLA::Arquivo), ctx.Empresa, ctx.Ano, mm))
        continue;
      cgla.SetIndexName(QString::fromLatin1(CGLA::TagLanc));
      for (cgla.First(); !cgla.Eof(); cgla.Next()) {
        const TLancamento l = TLancamento::DoRegistro(cgla);
        if (l.DOC.trimmed() != ctx.DocumentoEncerramento()) continue;
        const QString data = Data(l.DATA);
        if (data.isEmpty()) {
          erros << QStringLiteral("Mês %1, lançamento %2 do encerramento %3: sem data.")
                       .arg(mm, l.LANC, l.DOC);
          continue;
        }
        const bool conhecida =
            std::any_of(ctx.Encerramentos.begin(), ctx.Encerramentos.end(),
                        [&data](const TEncerramentoSped& e) { return e.Data == data; });
        if (!conhecida) ctx.Encerramentos.push_back({data, mes});
      }
    }
    if (!erros.isEmpty())
      throw EGeracaoSped(ListaErrosBlocoISped(QStringLiteral("Encerramentos inválidos:"), erros));
    // The statement periods follow the closings in time, whatever their entry numbers.
    std::stable_sort(ctx.Encerramentos.begin(), ctx.Encerramentos.end(),
                     [](const TEncerramentoSped& a, const TEncerramentoSped& b) {
                       return QDate::fromString(a.Data, QStringLiteral("ddMMyyyy")) <
                              QDate::fromString(b.Data, QStringLiteral("ddMMyyyy"));
                     });
  }
  if (ctx.Encerramentos.empty()) return;

  TZrTable cgsc;
  AbreSaldosBlocoISped(ctx, cgsc);
  const std::vector<TContaPlanoSped> contas = LePlanoSped(ctx);
  for (const TEncerramentoSped& e : ctx.Encerramentos) {
    ctx.Escrita->Linha(QStringLiteral("I350"), {e.Data});
    for (const TContaPlanoSped& c : contas) {
      if (c.Sintetica()) continue;
      const QString tipo = ctx.TipoGrupo(c.Codigo);
      if (tipo != u"3" && tipo != u"4") continue;
      const TSaldoCentavosBlocoISped s =
          SaldoMesBlocoISped(ctx, cgsc, c.Codigo, e.Mes, ctx.ModoSaldoAntesDoEncerramento());
      if (s.Zero()) continue;
      ctx.Escrita->Linha(QStringLiteral("I355"),
                         {c.Codigo, QString(), Valor(s.Final), IndicadorDC(tipo, s.Final)});
    }
  }
}

void GeraRegistroI990(TContextoSped& ctx) {
  ctx.Escrita->Linha(QStringLiteral("I990"),
                     {QString::number(ctx.Escrita->TotalBloco(QLatin1Char('I')) + 1)});
}

}  // namespace sped
