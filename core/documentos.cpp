// Posting and unposting a whole document of a month: its totals row, its movement rows and
// the balances of its accounts and their superiors, each step registered for undoing.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <map>
#include <memory>
#include <vector>

#include "core/arquivoslivros.h"
#include "core/contas.h"
#include "core/desfazer.h"
#include "core/dinheiro.h"
#include "core/documentos.h"
#include "core/documentos_interno.h"
#include "core/estruturas.h"
#include "core/saldos.h"
#include "core/tempo.h"
#include "core/zrtable.h"
#include "platform/dbe/syncscope.h"

using namespace documentos_interno;

namespace {

QString Texto(const TDataSet& t, const char* campo) {
  QString s = t.FieldByName(campo)->AsString();
  while (s.endsWith(QLatin1Char(' '))) s.chop(1);
  return s;
}

QVariantList Valores(const TDataSet& t) {
  QVariantList v;
  for (int i = 0; i < t.FieldCount(); ++i) v << t.Fields()[i]->Value();
  return v;
}

// Kind of the balance rows of a document's entries.
QString TipoSaldo(const QString& documento) {
  if (documento == QLatin1String("99999")) return QStringLiteral("3");
  if (documento == QLatin1String("99998")) return QStringLiteral("2");
  return QStringLiteral("1");
}

bool ExisteArquivoMes(const QString& empresa, const QString& ano, const QString& nome) {
  const QDir pasta(QDir(DiretorioDados).filePath(empresa + QLatin1Char('/') + ano));
  // a tree copied from a case-blind file system may hold the name in lower case
  return !pasta.entryList({nome + QStringLiteral(".DBF")}, QDir::Files).isEmpty();
}

// The wait window, only where there is a screen to show it on; advanced in steps of a
// hundredth so that a large document does not spend its time repainting.
class TEspera {
 public:
  TEspera() {
    const QString plataforma = QGuiApplication::platformName();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
        plataforma != QLatin1String("offscreen") && plataforma != QLatin1String("minimal"))
      janela_ = std::make_unique<TTempoAberto>(QStringLiteral("Atualizando documento.."), 100);
  }
  void Etapa(const QString& texto, int passos) {
    passos_ = passos > 0 ? passos : 1;
    feitos_ = 0;
    if (!janela_ || !janela_->get()) return;
    (*janela_)->lblDesc->setText(texto);
    (*janela_)->DefineMaximo(100);
  }
  void Avanca() {
    ++feitos_;
    if (!janela_ || !janela_->get() || (feitos_ * 100) / passos_ == ((feitos_ - 1) * 100) / passos_)
      return;
    (*janela_)->Avanca();
  }

 private:
  std::unique_ptr<TTempoAberto> janela_;
  int passos_ = 1, feitos_ = 0;
};

// What the document's entries add up to, in cents.
struct TSomasDocumento {
  int Lancamentos = 0;
  qint64 Total = 0, Debito = 0, Credito = 0;
  bool Simples = true;                          // every entry has both sides
  std::map<QString, qint64> Debitos, Creditos;  // per account
};

class TDocumentoMes {
 public:
  TDocumentoMes(const QString& documento, const QString& empresa, const QString& ano,
                const QString& mes, const TDigitosGrau& digitos)
      : doc_(documento), mes_(mes), tipo_(TipoSaldo(documento)), digitos_(digitos) {
    LeConfiguracao(empresa, ano);
    AbreArquivo(cgla_, QStringLiteral("CGLA"), empresa, ano, mes, false, false, true);
    AbreArquivo(cgls_, QStringLiteral("CGLS"), empresa, ano, mes, false, false, true);
    AbreArquivo(cgmm_, QStringLiteral("CGMM"), empresa, ano, mes, false, false, true);
    AbreArquivo(cgsc_, QStringLiteral("CGSC"), empresa, ano, QString(), false, false, true);
    historicos_ = std::make_unique<THistoricos>(empresa);
  }

  void Posta(TDesfazer& desfazer, TEspera& espera) {
    const TSomasDocumento somas = Soma();
    TrocaTotais(somas.Lancamentos > 0 ? &somas : nullptr, desfazer);
    RefazMovimentoDocumento(cgla_, cgmm_, doc_, historicos_.get(), desfazer);
    espera.Etapa(QStringLiteral("Atualizando saldos a débito..."), int(somas.Debitos.size()));
    for (const auto& [conta, centavos] : somas.Debitos) {
      Soma(CGSC::DEBITO, conta, centavos, desfazer);
      espera.Avanca();
    }
    espera.Etapa(QStringLiteral("Atualizando saldos a crédito..."), int(somas.Creditos.size()));
    for (const auto& [conta, centavos] : somas.Creditos) {
      Soma(CGSC::CREDITO, conta, centavos, desfazer);
      espera.Avanca();
    }
  }

  void Estorna(bool exclui, TDesfazer& desfazer, TEspera& espera) {
    const TSomasDocumento somas = Soma();
    TrocaTotais(nullptr, desfazer);
    RefazMovimentoDocumento(cgla_, cgmm_, doc_, nullptr, desfazer);
    espera.Etapa(QStringLiteral("Cancelando saldos a débito..."), int(somas.Debitos.size()));
    for (const auto& [conta, centavos] : somas.Debitos) {
      Retira(CGSC::DEBITO, conta, centavos, desfazer);
      espera.Avanca();
    }
    espera.Etapa(QStringLiteral("Cancelando saldos a crédito..."), int(somas.Creditos.size()));
    for (const auto& [conta, centavos] : somas.Creditos) {
      Retira(CGSC::CREDITO, conta, centavos, desfazer);
      espera.Avanca();
    }
    if (exclui) ExcluiLancamentos(desfazer);
  }

 private:
  void LeConfiguracao(const QString& empresa, const QString& ano) {
    TZrTable cgcf;
    if (!AbreArquivo(cgcf, QStringLiteral("CGCF"), empresa, ano, QString(), false, false, true) ||
        cgcf.IsEmpty())
      return;
    cgcf.First();
    zerosDireita_ = Texto(cgcf, "ZEROSDIR").trimmed() == QLatin1String("S");
    zeroEGrau_ = Texto(cgcf, "ZEROEGRAU").trimmed() == QLatin1String("S");
  }

  // The entries of the document, through the range of the tag CGLAB.
  TSomasDocumento Soma() {
    TSomasDocumento s;
    cgla_.SetIndexName(CGLA::TagDocLanc);
    cgla_.SetRange({doc_}, {doc_});
    for (cgla_.First(); !cgla_.Eof(); cgla_.Next()) {
      if (cgla_.IsDeleted() || Texto(cgla_, CGLA::DOC) != doc_) continue;
      const TField* valor = cgla_.FieldByName(CGLA::VALOR);
      const qint64 c = valor->IsNull() ? 0 : Centavos(valor->AsFloat());
      const QString deb = Texto(cgla_, CGLA::DEB).trimmed();
      const QString cred = Texto(cgla_, CGLA::CRED).trimmed();
      ++s.Lancamentos;
      s.Total += c;
      if (!deb.isEmpty()) {
        s.Debito += c;
        s.Debitos[deb] += c;
      }
      if (!cred.isEmpty()) {
        s.Credito += c;
        s.Creditos[cred] += c;
      }
      if (deb.isEmpty() || cred.isEmpty()) s.Simples = false;
    }
    cgla_.CancelRange();
    return s;
  }

  // Deletes the document's totals row (every one, were there several) and writes the new one
  // when novas is given; the undo puts the old rows back.
  void TrocaTotais(const TSomasDocumento* novas, TDesfazer& desfazer) {
    cgls_.SetIndexName(CGLS::TagCodigo);
    auto antigas = std::make_shared<std::vector<QVariantList>>();
    if (cgls_.FindKey({doc_}))
      for (; !cgls_.Eof() && Texto(cgls_, "CODIGO") == doc_; cgls_.Next())
        if (!cgls_.IsDeleted()) antigas->push_back(Valores(cgls_));
    desfazer.Registra([this, antigas] {
      cgls_.SetIndexName(CGLS::TagCodigo);
      ApagaTotais();
      for (const QVariantList& l : *antigas) cgls_.AppendRecord(l);
    });
    ApagaTotais();
    if (!novas) return;
    // CODIGO, SOMAVALINF, SOMAVALCAL, SOMAVALDEB, SOMAVALCRE, PARTIDA
    cgls_.AppendRecord({doc_, 0.0, Reais(novas->Total), Reais(novas->Debito), Reais(novas->Credito),
                        novas->Simples ? QStringLiteral("S") : QStringLiteral("D")});
  }

  void ApagaTotais() {
    while (cgls_.FindKey({doc_}) && Texto(cgls_, "CODIGO") == doc_) cgls_.Delete();
  }

  // Adds the account's sum to its row and every superior's (inserting missing rows).
  void Soma(const char* campo, const QString& conta, qint64 centavos, TDesfazer& desfazer) {
    if (centavos == 0) return;
    const QString nome = QString::fromLatin1(campo);
    for (const QString& c : ContaESuperiores(conta, zerosDireita_, zeroEGrau_, digitos_)) {
      SomaSaldoLinha(cgsc_, nome, c, mes_, tipo_, centavos);
      // a row this step inserted goes again with the undo (a zero row counts as none)
      desfazer.Registra(
          [this, nome, c, centavos] { RetiraSaldoLinha(cgsc_, nome, c, mes_, tipo_, centavos); });
    }
  }

  // Takes the account's sum off its row and every superior's; an account without a row of
  // the month and kind is left alone. Rows reaching zero stay.
  void Retira(const char* campo, const QString& conta, qint64 centavos, TDesfazer& desfazer) {
    if (centavos == 0 || !LocalizaSaldo(cgsc_, conta, mes_, tipo_)) return;
    const QString nome = QString::fromLatin1(campo);
    for (const QString& c : ContaESuperiores(conta, zerosDireita_, zeroEGrau_, digitos_)) {
      SomaSaldoLinha(cgsc_, nome, c, mes_, tipo_, -centavos);
      desfazer.Registra(
          [this, nome, c, centavos] { SomaSaldoLinha(cgsc_, nome, c, mes_, tipo_, centavos); });
    }
  }

  void ExcluiLancamentos(TDesfazer& desfazer) {
    cgla_.SetIndexName(CGLA::TagDocLanc);
    cgla_.SetRange({doc_}, {doc_});
    auto antigos = std::make_shared<std::vector<QVariantList>>();
    for (cgla_.First(); !cgla_.Eof(); cgla_.Next())
      if (!cgla_.IsDeleted() && Texto(cgla_, CGLA::DOC) == doc_) antigos->push_back(Valores(cgla_));
    cgla_.CancelRange();
    // an entry number another station took meanwhile makes the undo fail (unique tag): the
    // month is then marked for reprocessing rather than an entry written twice
    desfazer.Registra([this, antigos] {
      for (const QVariantList& l : *antigos) cgla_.AppendRecord(l);
    });
    cgla_.SetIndexName(QStringLiteral("CGLAA"));
    for (const QVariantList& l : *antigos) {
      const QString lanc = l.value(0).toString().trimmed();
      if (cgla_.FindKey({lanc}) && Texto(cgla_, CGLA::LANC).trimmed() == lanc) cgla_.Delete();
    }
  }

  QString doc_, mes_, tipo_;
  TDigitosGrau digitos_;
  bool zerosDireita_ = false, zeroEGrau_ = false;
  TZrTable cgla_, cgls_, cgmm_, cgsc_;
  std::unique_ptr<THistoricos> historicos_;
};

}  // namespace

bool AtualizaDocumentoMes(const QString& documento, const QString& empresa, const QString& ano,
                          const QString& mes, const TDigitosGrau& digitos, int modo) {
  const QString mm = MesDoisDigitos(mes);
  if (!ExisteArquivoMes(empresa, ano, QStringLiteral("CGLA") + mm)) return false;
  if (modo != mdPosta && modo != mdEstorna && modo != mdEstornaEExclui) return true;
  const QString doc = documento.trimmed();
  if (doc.isEmpty()) throw EDocumentoMes(QStringLiteral("Documento não informado."), false);

  TEspera espera;
  dbe::TSyncScope escopo;
  std::unique_ptr<TDocumentoMes> documentoMes;
  TDesfazer desfazer;  // declared after the tables: its undos run while they are open
  QString motivo;
  try {
    documentoMes = std::make_unique<TDocumentoMes>(doc, empresa, ano, mm, digitos);
    if (modo == mdPosta)
      documentoMes->Posta(desfazer, espera);
    else
      documentoMes->Estorna(modo == mdEstornaEExclui, desfazer, espera);
    escopo.End();
    desfazer.Confirma();
    return true;
  } catch (const std::exception& e) {
    motivo = MotivoFalha(e);
  } catch (...) {
    motivo = QStringLiteral("erro desconhecido");
  }
  QString falha;
  const bool desfeito = desfazer.Desfaz(&falha);
  const QString oQue = (modo == mdPosta ? QStringLiteral("a atualização do documento %1 de %2/%3")
                                        : QStringLiteral("o estorno do documento %1 de %2/%3"))
                           .arg(doc, mm, ano);
  Falha(oQue, motivo, desfeito, falha, empresa, ano, mm);
}
