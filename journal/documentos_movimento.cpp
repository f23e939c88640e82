// Movement rows of a document or of a whole month, rebuilt from the entries, and the pieces
// the posting library's files share (history texts, the month, the failure message).
#include <QDir>
#include <QHash>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "core/desfazer.h"
#include "core/dinheiro.h"
#include "core/arquivoslivros.h"
#include "journal/documentos.h"
#include "journal/documentos_interno.h"
#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/situacaomes.h"
#include "core/zrtable.h"
#include "dbfengine/dbferror.h"
#include "platform/db/dberrors.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/syncscope.h"

namespace {

QString SemBrancosDireita(QString texto) {
  while (texto.endsWith(QLatin1Char(' '))) texto.chop(1);
  return texto;
}

QString MovimentoTexto(const TDataSet& t, const char* campo) {
  return SemBrancosDireita(t.FieldByName(campo)->AsString());
}

using TLinha = QVariantList;

TLinha MovimentoValores(const TDataSet& t) {
  TLinha v;
  for (int i = 0; i < t.FieldCount(); ++i) v << t.Fields()[i]->Value();
  return v;
}

// Rows of the movement file of the given entries, found through CGMMD by entry number. The
// numbers are taken in key order (fixed-width digits: text order is key order), so that the
// rows of consecutive entries are walked rather than searched, and the end of the file
// answers for every number after it: a new document's entries cost one search.
std::vector<TLinha> LinhasDosLancamentos(dbe::TTable& cgmm, QStringList lancs) {
  std::vector<TLinha> linhas;
  lancs.sort();
  bool posicionado = false;
  for (const QString& lanc : lancs) {
    if (posicionado && cgmm.Eof()) break;
    // nearest, not exact: a missing key would cost a second search to put the cursor back
    if (!posicionado || MovimentoTexto(cgmm, CGMM::LANC) != lanc) cgmm.FindNearest({lanc});
    posicionado = true;
    for (; !cgmm.Eof() && MovimentoTexto(cgmm, CGMM::LANC) == lanc; cgmm.Next())
      if (!cgmm.IsDeleted()) linhas.push_back(MovimentoValores(cgmm));
  }
  return linhas;
}

void ApagaLinhasDosLancamentos(dbe::TTable& cgmm, const QStringList& lancs) {
  for (const QString& lanc : lancs)
    while (cgmm.FindKey({lanc}) && MovimentoTexto(cgmm, CGMM::LANC) == lanc) cgmm.Delete();
}

}  // namespace

EDocumentoMes::EDocumentoMes(const QString& mensagem, bool mesMarcado)
    : std::runtime_error(mensagem.toStdString()), mesMarcado_(mesMarcado) {}

QString EDocumentoMes::Mensagem() const {
  return QString::fromStdString(what());
}

namespace documentos_interno {

struct THistoricos::TDados {
  TZrTable cghp;
  QHash<QString, std::optional<QString>> nomes;  // code -> name, nullopt: no such history
};

THistoricos::THistoricos(const QString& empresa) : d_(std::make_unique<TDados>()) {
  AbreArquivo(d_->cghp, QStringLiteral("CGHP"), EmpresaDosHistoricos(empresa.trimmed()), {}, {}, false,
              false, true);
}

THistoricos::~THistoricos() = default;

QString THistoricos::Texto(const QString& codigo, const QString& complemento) {
  const QString chave = codigo.trimmed();
  auto it = d_->nomes.find(chave);
  if (it == d_->nomes.end()) {
    std::optional<QString> nome;
    if (!chave.isEmpty() && d_->cghp.Active() && d_->cghp.LocalizaChave({chave}) &&
        !d_->cghp.IsDeleted())
      nome = MovimentoTexto(d_->cghp, "NOME");
    it = d_->nomes.insert(chave, nome);
  }
  const QString texto = it->has_value() ? **it + QLatin1Char(' ') + complemento : complemento;
  return SemBrancosDireita(texto.left(kLarguraHistorico));
}

void UsaTag(dbe::TTable& tabela, const char* tag) {
  if (tabela.IndexName().compare(QLatin1String(tag), Qt::CaseInsensitive) != 0)
    tabela.SetIndexName(QLatin1String(tag));
}

namespace {

// The entry fields, looked up by name once for a whole document.
struct TCamposLancamento {
  explicit TCamposLancamento(const TDataSet& t)
      : lanc(t.FieldByName(CGLA::LANC)),
        doc(t.FieldByName(CGLA::DOC)),
        data(t.FieldByName(CGLA::DATA)),
        deb(t.FieldByName(CGLA::DEB)),
        cred(t.FieldByName(CGLA::CRED)),
        valor(t.FieldByName(CGLA::VALOR)),
        codhist(t.FieldByName(CGLA::CODHIST)),
        hist(t.FieldByName(CGLA::HIST)) {}

  TLancamentoMes Le() const {
    TLancamentoMes l;
    l.lanc = SemBrancosDireita(lanc->AsString());
    l.doc = SemBrancosDireita(doc->AsString());
    l.deb = SemBrancosDireita(deb->AsString());
    l.cred = SemBrancosDireita(cred->AsString());
    l.codhist = SemBrancosDireita(codhist->AsString());
    l.hist = SemBrancosDireita(hist->AsString());
    // a date field's value is its QDate: going through a QDateTime costs a time-zone lookup
    const QVariant v = data->Value();
    l.data = v.isNull() ? QVariant() : v.typeId() == QMetaType::QDate ? v : QVariant(data->AsDate());
    if (!valor->IsNull()) {
      l.centavos = CentavosDoCampo(valor);
      l.valor = Reais(l.centavos);
    }
    return l;
  }

  const TField *lanc, *doc, *data, *deb, *cred, *valor, *codhist, *hist;
};

}  // namespace

TLancamentoMes LancamentoAtual(const TDataSet& cgla) {
  return TCamposLancamento(cgla).Le();
}

std::vector<TLancamentoMes> LancamentosDocumento(dbe::TTable& cgla, const QString& documento) {
  UsaTag(cgla, CGLA::TagDocLanc);
  std::vector<TLancamentoMes> lancamentos;
  const TCamposLancamento campos(cgla);
  // the document's keys are together at the head of the nearest key: no range, no rewind
  cgla.FindNearest({documento});
  for (; !cgla.Eof() && SemBrancosDireita(campos.doc->AsString()) == documento; cgla.Next())
    if (!cgla.IsDeleted()) lancamentos.push_back(campos.Le());
  return lancamentos;
}

void GravaMovimentoLancamento(const TLancamentoMes& l, dbe::TTable& cgmm,
                              THistoricos& historicos) {
  const QString hist = historicos.Texto(l.codhist, l.hist);
  // LANC, DATA, CONTA, CONTRAP, DOC, HIST, VALOR, DC
  cgmm.AppendRecord({l.lanc, l.data, l.deb, l.cred, l.doc, hist, l.valor, QStringLiteral("1")});
  cgmm.AppendRecord({l.lanc, l.data, l.cred, l.deb, l.doc, hist, l.valor, QStringLiteral("2")});
}

void RefazMovimentoDocumento(const std::vector<TLancamentoMes>& lancamentos, dbe::TTable& cgmm,
                             THistoricos* historicos, TDesfazer& desfazer) {
  QStringList lancs;
  for (const TLancamentoMes& l : lancamentos) lancs << l.lanc;

  // Each entry has its two rows whatever document they were written for: the rows of the
  // document's entries are the ones replaced.
  UsaTag(cgmm, CGMM::TagLancDC);
  auto antigas = std::make_shared<std::vector<TLinha>>(LinhasDosLancamentos(cgmm, lancs));
  desfazer.Registra([&cgmm, lancs, antigas] {
    UsaTag(cgmm, CGMM::TagLancDC);
    ApagaLinhasDosLancamentos(cgmm, lancs);
    for (const TLinha& l : *antigas) cgmm.AppendRecord(l);
  });
  // a row another station writes meanwhile under these numbers would be a second posting of
  // the same entry, which the entry numbers' uniqueness already rules out
  if (!antigas->empty()) ApagaLinhasDosLancamentos(cgmm, lancs);
  if (!historicos) return;
  for (const TLancamentoMes& l : lancamentos) GravaMovimentoLancamento(l, cgmm, *historicos);
}

QString MesDoisDigitos(const QString& mes) {
  bool ok = false;
  const int m = mes.trimmed().toInt(&ok);
  if (!ok || m < 1 || m > 12)
    throw EDocumentoMes(QStringLiteral("Mês inválido: \"%1\".").arg(mes), false);
  return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
}

void Falha(const QString& oQue, const QString& motivo, bool desfeito, const QString& falhaDesfazer,
           const QString& empresa, const QString& ano, const QString& mes) {
  if (desfeito)
    throw EDocumentoMes(
        QStringLiteral("Não foi possível concluir %1: %2.\rNada foi alterado.").arg(oQue, motivo),
        false);
  const int m = mes.toInt();
  const bool marcado = MarcaMesReprocessar(empresa, ano, m);
  const QString aviso = marcado ? AvisoMesReprocessar(m)
                                : QStringLiteral(
                                      "O mês não pôde ser marcado: reprocesse-o antes "
                                      "de continuar.");
  throw EDocumentoMes(QStringLiteral("Não foi possível concluir %1: %2.\rDesfazer o que já fora "
                                     "gravado também falhou (%3).\r%4")
                          .arg(oQue, motivo, falhaDesfazer, aviso),
                      marcado);
}

std::optional<QString> GravaOuMotivo(dbe::TSyncScope& escopo, TDesfazer& desfazer,
                                     const std::function<void()>& grava) {
  try {
    grava();
    escopo.End();
    desfazer.Confirma();
    return std::nullopt;
  } catch (const std::exception& e) {
    return MotivoFalhaEscrita(e);
  } catch (...) {
    return QStringLiteral("erro desconhecido");
  }
}

}  // namespace documentos_interno

using namespace documentos_interno;

namespace {

// Empties the month's movement file and writes the rows of every entry. The file is held
// exclusively: no station reads a half-written month.
void RefazMovimentoMes(TZrTable& cgla, TZrTable& cgmm, THistoricos& historicos,
                       TDesfazer& desfazer) {
  cgmm.Close();
  cgmm.SetExclusive(true);
  cgmm.Open();
  auto antigas = std::make_shared<std::vector<TLinha>>();
  for (cgmm.First(); !cgmm.Eof(); cgmm.Next())
    if (!cgmm.IsDeleted()) antigas->push_back(MovimentoValores(cgmm));
  desfazer.Registra([&cgmm, antigas] {
    cgmm.EmptyTable();
    for (const TLinha& l : *antigas) cgmm.AppendRecord(l);
  });
  cgmm.EmptyTable();
  cgla.SetIndexName(CGLA::TagLanc);
  for (cgla.First(); !cgla.Eof(); cgla.Next())
    if (!cgla.IsDeleted()) GravaMovimentoLancamento(LancamentoAtual(cgla), cgmm, historicos);
}

}  // namespace

void GeraMovimentoDocumento(const QString& empresa, const QString& ano, const QString& mes,
                            const QString& documento) {
  const QString mm = MesDoisDigitos(mes);
  const QString doc = documento.trimmed();
  const QString oQue =
      doc.isEmpty()
          ? QStringLiteral("a geração do movimento de %1/%2").arg(mm, ano)
          : QStringLiteral("a geração do movimento do documento %1 de %2/%3").arg(doc, mm, ano);
  dbe::TSyncScope escopo;
  TZrTable cgla, cgmm;
  std::unique_ptr<THistoricos> historicos;
  TDesfazer desfazer;
  const std::optional<QString> motivo = GravaOuMotivo(escopo, desfazer, [&] {
    historicos = std::make_unique<THistoricos>(empresa);
    AbreArquivo(cgla, QStringLiteral("CGLA"), empresa, ano, mm, false, false, true);
    AbreArquivo(cgmm, QStringLiteral("CGMM"), empresa, ano, mm, false, false, true);
    if (doc.isEmpty())
      RefazMovimentoMes(cgla, cgmm, *historicos, desfazer);
    else
      RefazMovimentoDocumento(LancamentosDocumento(cgla, doc), cgmm, historicos.get(), desfazer);
  });
  if (!motivo) return;
  QString falha;
  const bool desfeito = desfazer.Desfaz(&falha);
  Falha(oQue, *motivo, desfeito, falha, empresa, ano, mm);
}

QString EmpresaDosHistoricos(const QString& empresa) {
  TZrTable gece;
  if (!AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true)) return {};
  if (!gece.LocalizaChave({empresa})) return {};
  auto tipo = [&gece] {
    return gece.FieldByName(QStringLiteral("TIPO_HIST"))->AsString().trimmed();
  };
  if (tipo() == QLatin1String("1")) return empresa;
  if (tipo() == QLatin1String("2")) {
    const QString central = gece.FieldByName(QStringLiteral("CODCENTRAL"))->AsString().trimmed();
    if (!central.isEmpty() && gece.LocalizaChave({central}) && tipo() == QLatin1String("1"))
      return central;
  }
  return {};
}

QString MotivoFalhaEscrita(const std::exception& e) {
  const QString texto = QString::fromUtf8(e.what());
  const auto* dbe = dynamic_cast<const dbe::EDbeError*>(&e);
  const bool motor = dbe || dynamic_cast<const dbfengine::EXdDbfError*>(&e) ||
                     dynamic_cast<const EDatabaseError*>(&e) ||
                     dynamic_cast<const std::system_error*>(&e);
  if (!motor) return texto;
  RegistraErroTecnico(texto);
  if (dbe) {
    switch (dbe->kind()) {
      case dbe::TDbeErrorKind::RecordLocked:
        return QStringLiteral("um registro está bloqueado por outra estação");
      case dbe::TDbeErrorKind::TableBusy:
      case dbe::TDbeErrorKind::NeedExclusive:
        return QStringLiteral("um arquivo está em uso exclusivo em outra janela ou estação");
      case dbe::TDbeErrorKind::WriteFailed:
        return QStringLiteral("não foi possível gravar no disco (disco cheio ou sem permissão de "
                              "gravação)");
      default:
        break;
    }
  }
  if (texto.contains(QLatin1String("does not fit field"), Qt::CaseInsensitive))
    return QStringLiteral("um valor é grande demais para o seu campo no arquivo (o maior valor "
                          "aceito é 999.999.999.999,99)");
  // a full disk and the other failures the error handler knows, in its words
  if (const TExplicacaoErro x = ExplicaErro(texto); x.Conhecido && !x.Texto.isEmpty())
    return x.Texto;
  return QStringLiteral("erro no arquivo; os detalhes foram gravados no registro de erros do "
                        "sistema");
}
