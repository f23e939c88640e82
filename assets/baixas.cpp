// The write-off's save, removal, recovery and recalculation.
#include "assets/baixas.h"

#include <QFileInfo>
#include <QTime>
#include <algorithm>
#include <array>
#include <stdexcept>

#include "assets/baixa.h"
#include "assets/depreciacao.h"
#include "assets/lancamentos.h"
#include "core/campos.h"
#include "core/desfazer.h"
#include "core/dinheiro.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/mesencerrado.h"
#include "core/posse.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/message_service.h"

using namespace platform::ui;

namespace {

// The debit account of the write-off's stored sale line (empty when none).
QString ContaVendaGravada(TZrTable& cgal, TZrTable& cgab) {
  const TChaveBem chave = ChaveBem(cgab);
  cgal.SetIndexName(QString::fromLatin1(CGAL::TagA));
  const bool achou = cgal.FindKey({chave.CONTA, chave.NUMEROBEM, chave.DATAAQUIS,
                                   cgab.FieldByName(CGAB::BXDATA)->AsDate(),
                                   TextoCampo(cgab, CGAB::BXSEQ), QStringLiteral("6")});
  return achou ? TextoCampo(cgal, CGAL::CONTADEB) : QString();
}

bool DocumentoNoMes(const QString& empresa, const QString& ano, int mes, const QString& doc) {
  TZrTable lanc;
  if (!AbreLancamentosMes(lanc, empresa, ano, mes)) return false;
  for (lanc.First(); !lanc.Eof(); lanc.Next())
    if (!lanc.IsDeleted() && TextoCampo(lanc, CGLA::DOC) == doc) return true;
  return false;
}

}  // namespace

QString PalavrasBaixa(bool grava, const TChaveBem& chave, const QDate& data, const QString& seq,
                      const QString& contaDebitoVenda) {
  // The words are split at blanks: none may hold one, nor be empty.
  const auto palavra = [](QString p) {
    p = p.trimmed().replace(QLatin1Char(' '), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('-'));
    return p.isEmpty() ? QStringLiteral("-") : p;
  };
  return QStringLiteral("ATIVO BAIXA %1 %2 %3 %4 %5 %6 %7")
      .arg(grava ? QStringLiteral("GRAVA") : QStringLiteral("EXCLUI"), palavra(chave.CONTA),
           palavra(chave.NUMEROBEM), palavra(chave.DATAAQUIS.toString(Qt::ISODate)),
           palavra(data.toString(Qt::ISODate)), palavra(seq), palavra(contaDebitoVenda));
}

void GravaBaixaCompleta(TTrabalhoAtivo& trabalho, TZrTable& cgab, const QString& contaDebitoVenda,
                        double indice, const QVariantList& original) {
  const bool inserindo = cgab.State() == dsInsert;
  const TChaveBem chave = ChaveBem(cgab);
  const QDate data = cgab.FieldByName(CGAB::BXDATA)->AsDate();
  const QString seq = TextoCampo(cgab, CGAB::BXSEQ);
  const auto localiza = [&] {
    cgab.SetIndexName(QString::fromLatin1(CGAB::TagA));
    return cgab.FindKey({chave.CONTA, chave.NUMEROBEM, chave.DATAAQUIS, data, seq});
  };
  // The row and what it makes are one operation: a station killed between them leaves its
  // words for the next one.
  dbe::TSyncScope escopo;
  dbe::NameOperation(cgab, PalavrasBaixa(true, chave, data, seq, contaDebitoVenda));
  TDesfazer desfazer;
  if (cgab.State() == dsInsert || cgab.State() == dsEdit) cgab.Post();
  desfazer.Registra([&, inserindo] {
    if (!localiza()) return;
    if (inserindo) {
      cgab.Delete();
      return;
    }
    if (original.isEmpty()) return;
    cgab.Edit();
    for (int i = 0; i < cgab.FieldCount() && i < original.size(); ++i)
      cgab.Fields()[i]->SetValue(original[i]);
    cgab.Post();
  });
  localiza();
  CalculaBaixa(trabalho, cgab, contaDebitoVenda, nullptr, mbxGrava, indice);
  desfazer.Confirma();
  escopo.End();
}

void ExcluiBaixaCompleta(TTrabalhoAtivo& trabalho, TZrTable& cgab) {
  const double indice = cgab.FieldByName(CGAB::BXINDICE)->AsFloat();
  const QString contaVenda =
      trabalho.LucroPrej ? ContaVendaGravada(*trabalho.LucroPrej, cgab) : QString();
  dbe::TSyncScope escopo;
  dbe::NameOperation(cgab, PalavrasBaixa(false, ChaveBem(cgab),
                                         cgab.FieldByName(CGAB::BXDATA)->AsDate(),
                                         TextoCampo(cgab, CGAB::BXSEQ), contaVenda));
  ExcluiBaixa(trabalho, cgab, indice);
  try {
    cgab.Delete();
  } catch (...) {
    // The write-off stays: its rows and lines are calculated again as they were.
    try {
      if (cgab.State() != dsBrowse) cgab.Cancel();
      CalculaBaixa(trabalho, cgab, contaVenda, nullptr, mbxGrava, indice);
    } catch (...) {
    }
    throw;
  }
  escopo.End();
}

TBaixaRefeita RecuperaBaixaInterrompida(TTrabalhoAtivo& trabalho, TZrTable& cgab,
                                        const TChaveBem& chave, const QDate& data,
                                        const QString& seq, const QString& contaDebitoVenda) {
  if (!trabalho.Bens) throw std::logic_error("tabela de bens não aberta");
  TBaixaRefeita r;
  dbe::TSyncScope escopo;
  // Its month's document no longer agrees with the lines, whatever the dead station wrote.
  trabalho.RegistraMes(trabalho.Meses99988, data.month());
  cgab.SetIndexName(QString::fromLatin1(CGAB::TagA));
  if (cgab.FindKey({chave.CONTA, chave.NUMEROBEM, chave.DATAAQUIS, data, seq})) {
    r.Cadastrada = true;
    QString conta = contaDebitoVenda;
    if (conta.isEmpty() && trabalho.LucroPrej) conta = ContaVendaGravada(*trabalho.LucroPrej, cgab);
    r.SemContaVenda = conta.isEmpty() && CentavosDoCampo(cgab.FieldByName(CGAB::VALORVENDA)) != 0;
    CalculaBaixa(trabalho, cgab, conta, nullptr, mbxGrava,
                 cgab.FieldByName(CGAB::BXINDICE)->AsFloat());
  } else {
    ExcluiBaixa(trabalho, chave, data, seq);
    // The dead station may have brought part of the later rows up to date already.
    TZrTable& bens = *trabalho.Bens;
    bens.SetIndexName(QString::fromLatin1(CGAC::TagChave));
    if (bens.FindKey({chave.CONTA, chave.NUMEROBEM, chave.DATAAQUIS}))
      RecalculaCadeiaBem(trabalho, bens, QDate(data.year(), data.month(), 1), QString(), QString());
  }
  escopo.End();
  return r;
}

int PrimeiroMesBaixaEncerrado(TZrTable& cgab, const QString& empresa, const QString& ano) {
  std::array<bool, 13> visto{};
  const QByteArray marca = cgab.GetBookmark();
  int achado = 0;
  for (cgab.First(); !cgab.Eof(); cgab.Next()) {
    const QDate d = cgab.FieldByName(CGAB::BXDATA)->AsDate();
    if (!d.isValid() || visto[size_t(d.month())]) continue;
    visto[size_t(d.month())] = true;
    if (MesSobEncerramento(empresa, ano, d.month()) && (achado == 0 || d.month() < achado))
      achado = d.month();
  }
  if (!marca.isEmpty()) cgab.GotoBookmark(marca);
  return achado;
}

namespace {

// The engine's error in the user's words; its own text goes to the error log.
QString MotivoRecalculo(const std::exception& e) {
  TRegistroErro r;
  r.Nome = QStringLiteral("Recálculo de baixas");
  r.Data = QDate::currentDate();
  r.Hora = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
  r.Mensagem = QString::fromUtf8(e.what()).left(254);
  GravaLogErros(r);
  if (const auto* d = dynamic_cast<const dbe::EDbeError*>(&e)) {
    switch (d->kind()) {
      case dbe::TDbeErrorKind::RecordLocked:
        return QStringLiteral("um registro está bloqueado por outra estação");
      case dbe::TDbeErrorKind::TableBusy:
        return QStringLiteral("um arquivo está em uso em outra janela ou estação");
      case dbe::TDbeErrorKind::WriteFailed:
        return QStringLiteral("não foi possível gravar no disco");
      default:
        break;
    }
  }
  return QStringLiteral("erro interno, registrado no log de erros");
}

void RecalculaNasTabelas(TTrabalhoAtivo& trabalho, TZrTable& cgab,
                         const std::function<void(int, int)>& pulso) {
  dbe::TBatchScope escopo;
  TZrTable& saldos = *trabalho.Saldos;
  saldos.CancelRange();
  saldos.SetIndexName(QString::fromLatin1(CGAS::TagA));
  // Every row but a month's depreciation goes: the write-offs write theirs again.
  saldos.First();
  while (!saldos.Eof()) {
    if (!saldos.IsDeleted() &&
        TextoCampo(saldos, CGAS::FLAG) != QLatin1String(CGAS::FlagDepreciacao))
      saldos.Delete();
    else
      saldos.Next();
  }
  const int total = cgab.RecordCount();
  int feito = 0;
  for (cgab.First(); !cgab.Eof(); cgab.Next()) {
    if (cgab.IsDeleted()) continue;
    CalculaBaixa(trabalho, cgab, QString(), nullptr, mbxGrava,
                 cgab.FieldByName(CGAB::BXINDICE)->AsFloat());
    if (pulso) pulso(++feito, total);
  }
  escopo.End();
}

}  // namespace

void RecalculaTodasBaixas(TTrabalhoAtivo& trabalho, TZrTable& cgab,
                          const std::function<void(int, int)>& pulso,
                          const std::vector<TZrTable*>& outras) {
  if (!trabalho.Saldos) throw std::logic_error("tabela de saldos do ativo não aberta");
  // The tables the recalculation writes, copied before its first write with a journalled swap
  // armed to put them back: a failure midway (or a process that dies) leaves them as they were.
  std::vector<TZrTable*> escritas;
  for (TZrTable* t : {trabalho.Bens, trabalho.Saldos, &cgab, trabalho.LucroPrej})
    if (t && t->Active() && std::find(escritas.begin(), escritas.end(), t) == escritas.end())
      escritas.push_back(t);
  // Every table of the caller on the year's files: closed while the hold is asked for (a table
  // still open then is another window's) and while the copies go back.
  std::vector<TZrTable*> todas = escritas;
  for (TZrTable* t : {trabalho.ConfigEmpresa, trabalho.PlanoContas}) todas.push_back(t);
  todas.insert(todas.end(), outras.begin(), outras.end());
  const auto fecha = [&todas] {
    std::vector<TZrTable*> abertas;
    for (TZrTable* t : todas) {
      if (!t || !t->Active() || std::find(abertas.begin(), abertas.end(), t) != abertas.end())
        continue;
      try {
        if (t->State() != dsBrowse) t->Cancel();
      } catch (...) {
      }
      t->Close();
      abertas.push_back(t);
    }
    return abertas;
  };
  const auto reabre = [](const std::vector<TZrTable*>& abertas) {
    for (TZrTable* t : abertas) {
      try {
        t->Open();
      } catch (...) {
      }
    }
  };
  const QString pasta = cgab.DatabaseName();
  dbe::TFolderHold posse;
  {
    const std::vector<TZrTable*> abertas = fecha();
    try {
      posse.Take({pasta}, 0, dbe::TOwnTables::Refuse);
    } catch (const dbe::EFolderHeld& e) {
      reabre(abertas);
      throw std::runtime_error(
          (QStringLiteral("O recálculo das baixas não pôde ser feito. ") + MensagemEmUso(e))
              .toStdString());
    }
    reabre(abertas);
  }
  TDesfazArquivos desfaz(
      pasta, PalavrasTroca(QStringLiteral("BAIXAS"), cgab.ZREmpCodigo(), cgab.ZREmp_Ano()));
  QStringList guardadas;
  for (TZrTable* t : escritas) {
    const QString nome = QFileInfo(t->TableName()).completeBaseName().toUpper();
    if (guardadas.contains(nome)) continue;
    guardadas << nome;
    desfaz.Guarda(t->DatabaseName(), nome);
  }
  desfaz.Arma();
  try {
    RecalculaNasTabelas(trabalho, cgab, pulso);
    desfaz.Confirma();
    return;
  } catch (const std::exception& e) {
    const QString motivo = MotivoRecalculo(e);
    const std::vector<TZrTable*> abertas = fecha();
    const bool desfeito = desfaz.Restaura();
    reabre(abertas);
    throw std::runtime_error(
        (QStringLiteral("Não foi possível refazer o cálculo das baixas: %1.\r").arg(motivo) +
         (desfeito ? QStringLiteral("As baixas e seus saldos continuam como estavam.")
                   : QStringLiteral("As baixas e seus saldos voltarão a ser como estavam na "
                                    "próxima vez que o ano for aberto.")))
            .toStdString());
  }
}

QStringList MesesDocumentoDesatualizado(const QString& empresa, const QString& ano,
                                        const QStringList& meses88, const QStringList& meses89) {
  QStringList r;
  for (int m = 1; m <= 12; ++m) {
    const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    const bool em88 = meses88.contains(mm), em89 = meses89.contains(mm);
    if (!em88 && !em89) continue;
    if ((em88 && DocumentoNoMes(empresa, ano, m, QString::fromLatin1(DocAtivoBaixas))) ||
        (em89 && DocumentoNoMes(empresa, ano, m, QString::fromLatin1(DocAtivoDepreciacao))))
      r << NomeMesAtivo(m);
  }
  return r;
}

QString TextoMesesDesatualizados(const QStringList& meses) {
  return QStringLiteral("Os lançamentos do ativo já gerados em ") + meses.join(QStringLiteral(", ")) +
         QStringLiteral(" não conferem mais com as baixas.\r"
                        "Refaça esses meses em \"Lançamentos do Ativo\".");
}

void AvisaMesesDesatualizados(const QStringList& meses) {
  if (meses.isEmpty()) return;
  MessageDlg(TextoMesesDesatualizados(meses), QStringLiteral("Atenção !"), mtWarning, mbOK);
}

QString ChaveFaixaBaixa(const QString& conta, const QString& numero, const QDate& aquisicao,
                        const QDate& mes) {
  const auto dia = [](const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000");
  };
  return conta.leftJustified(kLarguraContaTabela, QLatin1Char(' '), true) +
         numero.leftJustified(10, QLatin1Char(' '), true) + dia(aquisicao) + dia(mes);
}
