// Posting and unposting a whole document of a month: its totals row, its movement rows and
// the balances of its accounts and their superiors, each step registered for undoing.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <map>
#include <memory>
#include <vector>

#include "core/arquivoslivros.h"
#include "core/contas.h"
#include "core/desfazer.h"
#include "core/dinheiro.h"
#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/mesencerrado.h"
#include "core/zrtable.h"
#include "janelas/tempo.h"
#include "journal/documentos.h"
#include "journal/documentos_interno.h"
#include "journal/saldos.h"
#include "platform/dbe/syncintent.h"
#include "platform/dbe/syncscope.h"

using namespace documentos_interno;

std::function<void(int passo)> DocumentoMesAntesDoPasso;

namespace {

void Passo(int n) {
  if (DocumentoMesAntesDoPasso) DocumentoMesAntesDoPasso(n);
}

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

QDir PastaAno(const QString& empresa, const QString& ano) {
  return QDir(QDir(DiretorioDados).filePath(empresa + QLatin1Char('/') + ano));
}

bool ExisteArquivoMes(const QString& empresa, const QString& ano, const QString& nome) {
  return ExisteTabela(PastaAno(empresa, ano).filePath(nome + QStringLiteral(".DBF")));
}

// Posting a month through another file's entries would move balances no entry backs.
void ConfereLancamentosEmprestados(const dbe::TTable& t, const QString& empresa,
                                   const QString& ano, const QString& mm) {
  const QFileInfo arquivo(t.TableFileName());
  const bool doMes =
      t.Active() &&
      arquivo.fileName().compare(QStringLiteral("CGLA%1.DBF").arg(mm), Qt::CaseInsensitive) == 0 &&
      MesmaPasta(arquivo.absolutePath(), PastaAno(empresa, ano).absolutePath());
  if (!doMes)
    throw std::invalid_argument("a tabela de lançamentos emprestada não é a do mês, aberta");
}

// Balances moved through another file would stand apart from the year's.
void ConfereSaldosEmprestados(const dbe::TTable& t, const QString& empresa, const QString& ano) {
  const QFileInfo arquivo(t.TableFileName());
  if (!t.Active() ||
      arquivo.fileName().compare(QStringLiteral("CGSC.DBF"), Qt::CaseInsensitive) != 0 ||
      !MesmaPasta(arquivo.absolutePath(), PastaAno(empresa, ano).absolutePath()))
    throw std::invalid_argument("a tabela de saldos emprestada não é a do ano, aberta");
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

// The month's files, opened once for every document posted while it lives.
struct TArquivosMes {
  TArquivosMes(const QString& empresa, const QString& ano, const QString& mes,
               const TDigitosGrau& digitos, dbe::TTable* lancamentos, TZrTable* saldos)
      : mes_(mes),
        digitos_(digitos),
        cgla_(lancamentos ? *lancamentos : cglaProprio_),
        cgsc_(saldos ? *saldos : cgscProprio_) {
    LeConfiguracao(empresa, ano);
    if (!lancamentos)
      AbreArquivo(cglaProprio_, QStringLiteral("CGLA"), empresa, ano, mes, false, false, true);
    AbreArquivo(cgls_, QStringLiteral("CGLS"), empresa, ano, mes, false, false, true);
    AbreArquivo(cgmm_, QStringLiteral("CGMM"), empresa, ano, mes, false, false, true);
    if (!saldos)
      AbreArquivo(cgscProprio_, QStringLiteral("CGSC"), empresa, ano, QString(), false, false,
                  true);
    historicos_ = std::make_unique<THistoricos>(empresa);
  }

  void LeConfiguracao(const QString& empresa, const QString& ano) {
    TZrTable cgcf;
    if (!AbreArquivo(cgcf, QStringLiteral("CGCF"), empresa, ano, QString(), false, false, true) ||
        cgcf.IsEmpty())
      return;
    cgcf.First();
    zerosDireita_ = LeZerosDireita(Texto(cgcf, "ZEROSDIR"));
    zeroEGrau_ = LeZeroEGrau(Texto(cgcf, "ZEROEGRAU"));
  }

  QString mes_;
  TDigitosGrau digitos_;
  bool zerosDireita_ = false, zeroEGrau_ = false;
  TZrTable cglaProprio_;  // the entries, when the caller holds none open
  dbe::TTable& cgla_;     // cglaProprio_ or the caller's table
  TZrTable cgls_, cgmm_;
  TZrTable cgscProprio_;  // the balances, when the caller holds none open
  TZrTable& cgsc_;        // cgscProprio_ or the caller's table
  std::unique_ptr<THistoricos> historicos_;
};

// The caller's entry table is left on the order and record it was on, whatever happened.
class TPosicaoGuardada {
 public:
  explicit TPosicaoGuardada(dbe::TTable* tabela) : t_(tabela) {
    if (!t_) return;
    if (t_->State() != dsBrowse)
      throw std::logic_error("a tabela de lançamentos emprestada precisa estar em consulta");
    tag_ = t_->IndexName();
    registro_ = t_->IsEmpty() ? 0 : t_->RecNo();
  }
  ~TPosicaoGuardada() {
    if (!t_) return;
    try {
      if (!t_->Active()) return;
      if (t_->State() != dsBrowse) t_->Cancel();
      if (t_->IndexName().compare(tag_, Qt::CaseInsensitive) != 0)
        t_->SetIndexName(tag_);
      else
        t_->CancelRange();
      if (registro_ > 0 && t_->RecNo() != registro_) t_->SetRecNo(registro_);
    } catch (...) {
    }
  }
  TPosicaoGuardada(const TPosicaoGuardada&) = delete;
  TPosicaoGuardada& operator=(const TPosicaoGuardada&) = delete;

 private:
  dbe::TTable* t_;
  QString tag_;
  int registro_ = 0;
};

class TDocumentoMes {
 public:
  TDocumentoMes(TArquivosMes& arquivos, const QString& documento)
      : a_(arquivos), doc_(documento), tipo_(TipoSaldo(documento)) {}

  void Posta(TDesfazer& desfazer, TEspera& espera) {
    const std::vector<TLancamentoMes> lancamentos = LancamentosDocumento(a_.cgla_, doc_);
    const TSomasDocumento somas = Soma(lancamentos);
    Passo(1);
    TrocaTotais(somas.Lancamentos > 0 ? &somas : nullptr, desfazer);
    Passo(2);
    RefazMovimentoDocumento(lancamentos, a_.cgmm_, a_.historicos_.get(), desfazer);
    AplicaLinhas(Linhas(somas, false), +1, desfazer, espera,
                 {QStringLiteral("Atualizando saldos a débito..."),
                  QStringLiteral("Atualizando saldos a crédito...")});
  }

  void Estorna(bool exclui, TDesfazer& desfazer, TEspera& espera) {
    const std::vector<TLancamentoMes> lancamentos = LancamentosDocumento(a_.cgla_, doc_);
    const TSomasDocumento somas = Soma(lancamentos);
    Passo(11);
    TrocaTotais(nullptr, desfazer);
    Passo(12);
    RefazMovimentoDocumento(lancamentos, a_.cgmm_, nullptr, desfazer);
    AplicaLinhas(Linhas(somas, true), -1, desfazer, espera,
                 {QStringLiteral("Cancelando saldos a débito..."),
                  QStringLiteral("Cancelando saldos a crédito...")});
    if (!exclui) return;
    Passo(14);
    ExcluiLancamentos(desfazer);
  }

 private:
  static TSomasDocumento Soma(const std::vector<TLancamentoMes>& lancamentos) {
    TSomasDocumento s;
    for (const TLancamentoMes& l : lancamentos) {
      const QString deb = l.deb.trimmed();
      const QString cred = l.cred.trimmed();
      ++s.Lancamentos;
      s.Total += l.centavos;
      if (!deb.isEmpty()) {
        s.Debito += l.centavos;
        s.Debitos[deb] += l.centavos;
      }
      if (!cred.isEmpty()) {
        s.Credito += l.centavos;
        s.Creditos[cred] += l.centavos;
      }
      if (deb.isEmpty() || cred.isEmpty()) s.Simples = false;
    }
    return s;
  }

  // Deletes the document's totals row (every one, were there several) and writes the new one
  // when novas is given; the undo puts the old rows back.
  void TrocaTotais(const TSomasDocumento* novas, TDesfazer& desfazer) {
    UsaTag(a_.cgls_, CGLS::TagCodigo);
    auto antigas = std::make_shared<std::vector<QVariantList>>();
    bool achou = false;
    if (a_.cgls_.FindKey({doc_}))
      for (; !a_.cgls_.Eof() && Texto(a_.cgls_, "CODIGO") == doc_; a_.cgls_.Next()) {
        achou = true;
        if (!a_.cgls_.IsDeleted()) antigas->push_back(Valores(a_.cgls_));
      }
    desfazer.Registra([this, antigas] {
      UsaTag(a_.cgls_, CGLS::TagCodigo);
      ApagaTotais();
      for (const QVariantList& l : *antigas) a_.cgls_.AppendRecord(l);
    });
    if (achou) ApagaTotais();  // a new document has nothing to delete: no second search
    if (!novas) return;
    // CODIGO, SOMAVALINF, SOMAVALCAL, SOMAVALDEB, SOMAVALCRE, PARTIDA
    a_.cgls_.AppendRecord({doc_, 0.0, Reais(novas->Total), Reais(novas->Debito), Reais(novas->Credito),
                        novas->Simples ? QStringLiteral("S") : QStringLiteral("D")});
  }

  void ApagaTotais() {
    while (a_.cgls_.FindKey({doc_}) && Texto(a_.cgls_, "CODIGO") == doc_) a_.cgls_.Delete();
  }

  // Each balance row the document's accounts move, with the sums of both of its sides: a
  // superior that several accounts share is written once. Unposting leaves alone an account
  // that has no row of the month and kind.
  struct TLinha {
    qint64 debito = 0, credito = 0;
  };
  std::map<QString, TLinha> Linhas(const TSomasDocumento& somas, bool soComLinha) {
    std::map<QString, TLinha> linhas;
    auto junta = [&](const std::map<QString, qint64>& contas, qint64 TLinha::*lado) {
      for (const auto& [conta, centavos] : contas) {
        if (centavos == 0 || (soComLinha && !LocalizaSaldo(a_.cgsc_, conta, a_.mes_, tipo_)))
          continue;
        for (const QString& c :
             ContaESuperiores(conta, a_.zerosDireita_, a_.zeroEGrau_, a_.digitos_))
          linhas[c].*lado += centavos;
      }
    };
    junta(somas.Debitos, &TLinha::debito);
    junta(somas.Creditos, &TLinha::credito);
    return linhas;
  }

  // Moves every row by its sums (sinal -1 takes them off). The undo of a post takes them back
  // with the rows it inserted (a zero row counts as none); unposting never deletes a row.
  void AplicaLinhas(const std::map<QString, TLinha>& linhas, int sinal, TDesfazer& desfazer,
                    TEspera& espera, const std::pair<QString, QString>& textos) {
    // the rows with a debit first, then those with a credit only, each under its own text
    for (const bool comDebito : {true, false}) {
      int passos = 0;
      for (const auto& l : linhas) passos += (l.second.debito != 0) == comDebito;
      espera.Etapa(comDebito ? textos.first : textos.second, passos);
      for (const auto& [conta, l] : linhas) {
        if ((l.debito != 0) != comDebito) continue;
        AplicaLinha(conta, l, sinal, desfazer);
        espera.Avanca();
      }
    }
  }

  void AplicaLinha(const QString& conta, const TLinha& l, int sinal, TDesfazer& desfazer) {
    Passo(sinal > 0 ? 3 : 13);
    SomaSaldoLinha(a_.cgsc_, conta, a_.mes_, tipo_, sinal * l.debito, sinal * l.credito);
    desfazer.Registra([this, conta, l, sinal] {
      if (sinal < 0) {
        SomaSaldoLinha(a_.cgsc_, conta, a_.mes_, tipo_, l.debito, l.credito);
        return;
      }
      if (l.debito) RetiraSaldoLinha(a_.cgsc_, CGSC::DEBITO, conta, a_.mes_, tipo_, l.debito);
      if (l.credito) RetiraSaldoLinha(a_.cgsc_, CGSC::CREDITO, conta, a_.mes_, tipo_, l.credito);
    });
  }

  void ExcluiLancamentos(TDesfazer& desfazer) {
    auto antigos = std::make_shared<std::vector<QVariantList>>();
    UsaTag(a_.cgla_, CGLA::TagDocLanc);
    a_.cgla_.FindNearest({doc_});
    for (; !a_.cgla_.Eof() && Texto(a_.cgla_, CGLA::DOC) == doc_; a_.cgla_.Next())
      if (!a_.cgla_.IsDeleted()) antigos->push_back(Valores(a_.cgla_));
    // an entry number another station took meanwhile makes the undo fail (unique tag): the
    // month is then marked for reprocessing rather than an entry written twice
    desfazer.Registra([this, antigos] {
      for (const QVariantList& l : *antigos) a_.cgla_.AppendRecord(l);
    });
    UsaTag(a_.cgla_, CGLA::TagLanc);
    for (const QVariantList& l : *antigos) {
      const QString lanc = l.value(0).toString().trimmed();
      if (a_.cgla_.FindKey({lanc}) && Texto(a_.cgla_, CGLA::LANC).trimmed() == lanc) a_.cgla_.Delete();
    }
  }

  TArquivosMes& a_;
  QString doc_, tipo_;
};

}  // namespace

struct TDocumentosMes::TDados {
  TDados(const QString& empresa, const QString& ano, const QString& mes,
         const TDigitosGrau& digitos, dbe::TTable* lancamentos, TZrTable* saldos)
      : empresa(empresa),
        ano(ano),
        mes(mes),
        lancamentos(lancamentos),
        arquivos(empresa, ano, mes, digitos, lancamentos, saldos) {}
  QString empresa, ano, mes;
  dbe::TTable* lancamentos;  // the caller's, or null
  TArquivosMes arquivos;
};

TDocumentosMes::TDocumentosMes(const QString& empresa, const QString& ano, const QString& mes,
                               const TDigitosGrau& digitos, dbe::TTable* lancamentos,
                               TZrTable* saldos) {
  const QString mm = MesDoisDigitos(mes);
  if (!ExisteArquivoMes(empresa, ano, QStringLiteral("CGLA") + mm))
    throw EDocumentoMes(
        QStringLiteral("Não há lançamentos de %1/%2 da empresa %3.").arg(mm, ano, empresa), false);
  if (lancamentos) ConfereLancamentosEmprestados(*lancamentos, empresa, ano, mm);
  if (saldos) ConfereSaldosEmprestados(*saldos, empresa, ano);
  d_ = std::make_unique<TDados>(empresa, ano, mm, digitos, lancamentos, saldos);
  // Inside a caller's scope (a batch's month) the month's files are named in the record of
  // operations at once: in a batch one synced write, not one at each file's first write.
  TArquivosMes& a = d_->arquivos;
  dbe::IntendWrites({&a.cgla_, &a.cgls_, &a.cgmm_, &a.cgsc_});
}

TDocumentosMes::~TDocumentosMes() = default;

void TDocumentosMes::Atualiza(const QString& documento, int modo) {
  if (modo != mdPosta && modo != mdEstorna && modo != mdEstornaEExclui) return;
  const QString doc = documento.trimmed();
  if (doc.isEmpty()) throw EDocumentoMes(QStringLiteral("Documento não informado."), false);
  // a closing's own documents are what closes the month; any other is refused in it
  if (const QString recusa = TipoSaldo(doc) == QLatin1String("1")
                                 ? RecusaPostagemMesEncerrado(d_->arquivos.cgsc_, d_->mes.toInt())
                                 : QString();
      !recusa.isEmpty())
    throw EDocumentoMes(recusa, false);

  TPosicaoGuardada posicao(d_->lancamentos);  // put back after the undo as well
  TEspera espera;
  dbe::TSyncScope escopo;
  TDocumentoMes documentoMes(d_->arquivos, doc);  // its undos run after the try: it outlives them
  TDesfazer desfazer;
  const std::optional<QString> motivo = GravaOuMotivo(escopo, desfazer, [&] {
    if (modo == mdPosta)
      documentoMes.Posta(desfazer, espera);
    else
      documentoMes.Estorna(modo == mdEstornaEExclui, desfazer, espera);
  });
  if (!motivo) return;
  // A step that raised may have left a file in edit or insert: the undo needs them in browse.
  for (dbe::TTable* t : {&d_->arquivos.cgla_, static_cast<dbe::TTable*>(&d_->arquivos.cgls_),
                         static_cast<dbe::TTable*>(&d_->arquivos.cgmm_),
                         static_cast<dbe::TTable*>(&d_->arquivos.cgsc_)}) {
    try {
      if (t->Active() && t->State() != dsBrowse) t->Cancel();
    } catch (...) {
    }
  }
  QString falha;
  const bool desfeito = desfazer.Desfaz(&falha);
  const QString oQue = (modo == mdPosta ? QStringLiteral("a atualização do documento %1 de %2/%3")
                                        : QStringLiteral("o estorno do documento %1 de %2/%3"))
                           .arg(doc, d_->mes, d_->ano);
  Falha(oQue, *motivo, desfeito, falha, d_->empresa, d_->ano, d_->mes);
}

bool AtualizaDocumentoMes(const QString& documento, const QString& empresa, const QString& ano,
                          const QString& mes, const TDigitosGrau& digitos, int modo) {
  const QString mm = MesDoisDigitos(mes);
  if (!ExisteArquivoMes(empresa, ano, QStringLiteral("CGLA") + mm)) return false;
  if (modo != mdPosta && modo != mdEstorna && modo != mdEstornaEExclui) return true;
  if (documento.trimmed().isEmpty())
    throw EDocumentoMes(QStringLiteral("Documento não informado."), false);
  TDocumentosMes(empresa, ano, mm, digitos).Atualiza(documento, modo);
  return true;
}
