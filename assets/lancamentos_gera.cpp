// Generation of the entries of the asset documents from the depreciation rows (99989) and
// the write-off lines (99988) of a month.
#include <QDir>
#include <QElapsedTimer>
#include <map>
#include <memory>

#include "assets/lancamentos.h"
#include "assets/tabelas.h"
#include "core/arquivoslivros.h"
#include "core/campos.h"
#include "core/codigos.h"
#include "core/contas.h"
#include "core/desfazer.h"
#include "core/dinheiro.h"
#include "journal/documentos.h"
#include "core/empresaativa.h"
#include "core/funcoes.h"
#include "core/mesencerrado.h"
#include "core/recuperacao.h"
#include "core/situacaomes.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/syncscope.h"

std::function<void(int passo, const QString& lanc)> LancamentosAtivoAntesDoPasso;

namespace {

constexpr int kMaiorNumero = 99999;

QDate Data(const TDataSet& t, const char* campo) {
  return t.FieldByName(QString::fromLatin1(campo))->AsDate();
}

void Passo(int n, const QString& lanc) {
  if (LancamentosAtivoAntesDoPasso) LancamentosAtivoAntesDoPasso(n, lanc);
}

QString NumeroBemFormatado(const QString& numero) {
  return numero.left(3) + QLatin1Char('.') + numero.mid(3, 2) + QLatin1Char('.') + numero.mid(5);
}

// A generation stopped on purpose: the result says why.
struct EParada {
  TResultadoGeracao::TParada parada;
  QString titulo, mensagem;
};

// One entry to write.
struct TEntrada {
  QDate data;
  QString deb, cred, codHist, hist;
  qint64 centavos = 0;
};

// Who an entry belongs to, for the missing-account message.
struct TOrigem {
  QString conta, numero;
  QDate aquisicao, baixa;  // baixa null for a depreciation row
};

class TGeracao {
 public:
  TGeracao(dbe::TTable& cgac, dbe::TTable& cgas, dbe::TTable& cgal, dbe::TTable& cgab,
           dbe::TTable& cgpc, const TProgressoLancamentos& p, const QString& empresa, const QString& ano)
      : cgac_(cgac), cgas_(cgas), cgal_(cgal), cgab_(cgab), cgpc_(cgpc), p_(p),
        empresa_(empresa), ano_(ano), anoNum_(ano.toInt()) {
    relogio_.start();
  }

  void Depreciacao(int mes, TResultadoGeracao& r) {
    TMesDocumento m(*this, mes, QString::fromLatin1(DocAtivoDepreciacao));
    const QDate ini(anoNum_, mes, 1);
    cgas_.SetIndexName(QStringLiteral("CGASC"));
    cgas_.SetRange({QStringLiteral("1"), ini}, {QStringLiteral("1"), ini.addMonths(1).addDays(-1)});
    Barra(cgas_.RecordCount());
    cgac_.SetIndexName(QStringLiteral("CGACA"));
    for (cgas_.First(); !cgas_.Eof(); cgas_.Next()) {
      Avanca();
      if (cgas_.IsDeleted()) continue;
      const TOrigem o{
          TextoCampo(cgas_, "CONTA"), TextoCampo(cgas_, "NUMEROBEM"), Data(cgas_, "DATAAQUIS"), {}};
      if (!cgac_.FindKey({o.conta, o.numero, o.aquisicao}) || cgac_.IsDeleted()) continue;
      if (cgac_.FieldByName(QStringLiteral("TAXADEP"))->AsFloat() <= 0) continue;
      TEntrada e;
      e.data = Data(cgas_, "DATA");
      e.deb = TextoCampo(cgac_, "CTADEPDESP");
      e.cred = TextoCampo(cgac_, "CTADEP");
      e.centavos = LeCentavos(cgas_, "DEPVRSOMA");
      e.codHist = HistoricoDepreciacao();
      // which asset: the register's key, as the write-off messages name it
      e.hist = QStringLiteral("Depreciação real do bem. Conta: ") + o.conta +
               QStringLiteral(" Número: ") + NumeroBemFormatado(o.numero);
      m.Escreve(e, o);
    }
    m.Confirma();
    AdicionaMesLista(r.Gerados99989, mes);
  }

  void Baixas(int mes, TResultadoGeracao& r) {
    TMesDocumento m(*this, mes, QString::fromLatin1(DocAtivoBaixas));
    const QDate ini(anoNum_, mes, 1);
    cgal_.SetIndexName(QStringLiteral("CGALC"));
    cgal_.SetRange({ini}, {ini.addMonths(1).addDays(-1)});
    Barra(cgal_.RecordCount());
    cgac_.SetIndexName(QStringLiteral("CGACA"));
    cgab_.SetIndexName(QStringLiteral("CGABA"));
    for (cgal_.First(); !cgal_.Eof(); cgal_.Next()) {
      Avanca();
      if (cgal_.IsDeleted()) continue;
      const TOrigem o{TextoCampo(cgal_, "CONTA"), TextoCampo(cgal_, "NUMEROBEM"),
                      Data(cgal_, "DATAAQUIS"), Data(cgal_, "BXDATA")};
      if (!cgac_.FindKey({o.conta, o.numero, o.aquisicao}) || cgac_.IsDeleted()) continue;
      const QString seq = TextoCampo(cgal_, "BXSEQ");
      if (!Vivo(cgab_, {o.conta, o.numero, o.aquisicao, o.baixa, seq}))
        throw EParada{TResultadoGeracao::BaixaFaltando, QStringLiteral("Importante !"),
                      QStringLiteral("Atenção, o sistema detectou cálculos de baixa de bens\re não "
                                     "conseguiu localizar as baixas, isto indica que \ras tabelas "
                                     "do Ativo devem estar corrompidas!\rPor favor entre em "
                                     "contato com o VUV.")};
      TEntrada e;
      e.data = o.baixa;
      e.deb = TextoCampo(cgal_, "CONTADEB");
      e.cred = TextoCampo(cgal_, "CONTACRE");
      e.centavos = LeCentavos(cgal_, "VALOR");
      e.codHist = TextoCampo(cgal_, "CODHIST");
      e.hist = HistoricoBaixa(TextoCampo(cgal_, "SEQLANC"));
      m.Escreve(e, o);
    }
    m.Confirma();
    AdicionaMesLista(r.Gerados99988, mes);
  }

  int Lancamentos() const { return escritos_; }

 private:
  // The standard history the company's configuration names for depreciation entries;
  // "00000" when it names none.
  QString HistoricoDepreciacao() {
    if (histDep_.isEmpty()) {
      TZrTable cgcf;
      if (AbreArquivo(cgcf, QStringLiteral("CGCF"), empresa_, ano_, {}, false, false, true)) {
        cgcf.First();
        if (!cgcf.Eof()) histDep_ = TextoCampo(cgcf, "HISTDEPREA");
      }
      histDep_ = CodigoDigitado(TTipoCodigo::Historico,
                                histDep_.isEmpty() ? QStringLiteral("0") : histDep_);
    }
    return histDep_;
  }

  // The entries of one document of one month: whole, or deleted again when the month stops.
  class TMesDocumento {
   public:
    TMesDocumento(TGeracao& g, int mes, const QString& documento)
        : g_(g), mes_(mes), doc_(documento) {
      if (g_.p_.Mes) g_.p_.Mes(NomeMesAtivo(mes));
      AtendeJanela();
      if (const QString recusa = RecusaPostagemMesEncerrado(g_.empresa_, g_.ano_, mes);
          !recusa.isEmpty())
        throw EParada{TResultadoGeracao::Erro, QStringLiteral("Atenção !"), recusa};
      if (!AbreLancamentosMes(cgla_, g_.empresa_, g_.ano_, mes))
        throw EParada{TResultadoGeracao::Erro, QStringLiteral("Atenção !"),
                      QStringLiteral("O arquivo de lançamentos do mês %1 não pôde ser aberto.")
                          .arg(mes, 2, 10, QLatin1Char('0'))};
      cgla_.SetIndexName(QString::fromLatin1(CGLA::TagLanc));
      const QString pasta = QDir(DiretorioDados).filePath(g_.empresa_ + QLatin1Char('/') + g_.ano_);
      numero_ = ProximoLancamento(pasta, QString::number(mes)).toInt();
    }
    ~TMesDocumento() {
      if (confirmado_) return;
      try {
        if (cgla_.Active() && cgla_.State() != dsBrowse) cgla_.Cancel();
      } catch (...) {
      }
      QString falha;
      if (!desfazer_.Desfaz(&falha)) MarcaMesReprocessar(g_.empresa_, g_.ano_, mes_);
    }
    TMesDocumento(const TMesDocumento&) = delete;
    TMesDocumento& operator=(const TMesDocumento&) = delete;

    void Confirma() {
      desfazer_.Confirma();
      confirmado_ = true;
      g_.escritos_ += escritos_;
    }

    void Escreve(const TEntrada& e, const TOrigem& o) {
      if (e.centavos <= 0) return;  // an entry carries a positive value
      const bool depreciacao = doc_ == QLatin1String(DocAtivoDepreciacao);
      const auto deb = g_.Conta(e.deb, o, depreciacao ? "A conta despesa: " : "A conta débito: ");
      const auto cred =
          g_.Conta(e.cred, o, depreciacao ? "A conta de depreciação: " : "A conta crédito: ");
      // the first free number at the moment the entry is stored: the entry tag is unique, so
      // a number another station took meanwhile only moves this one on
      for (;; ++numero_) {
        if (numero_ > kMaiorNumero)
          throw EParada{TResultadoGeracao::Erro, QStringLiteral("Atenção !"),
                        QStringLiteral("Os números de lançamento do mês %1 acabaram.")
                            .arg(mes_, 2, 10, QLatin1Char('0'))};
        const QString lanc = QStringLiteral("%1").arg(numero_, 5, 10, QLatin1Char('0'));
        Passo(1, lanc);
        cgla_.Append();
        const TFields& f = cgla_.Fields();
        f[CGLA::pLANC]->SetAsString(lanc);
        f[CGLA::pDOC]->SetAsString(doc_);
        f[CGLA::pDATA]->SetAsDate(e.data);
        f[CGLA::pLANC_PAD]->SetAsString(QStringLiteral("00000"));
        f[CGLA::pDEB]->SetAsString(e.deb);
        f[CGLA::pCRED]->SetAsString(e.cred);
        f[CGLA::pDEB_ACE]->SetAsString(deb.first);
        f[CGLA::pDEB_AUX]->SetAsString(deb.second);
        f[CGLA::pCRE_ACE]->SetAsString(cred.first);
        f[CGLA::pCRE_AUX]->SetAsString(cred.second);
        f[CGLA::pVALOR]->SetAsFloat(Reais(e.centavos));
        f[CGLA::pCODHIST]->SetAsString(e.codHist);
        f[CGLA::pHIST]->SetAsString(e.hist);
        try {
          cgla_.Post();
        } catch (const dbe::EDbeError& erro) {
          cgla_.Cancel();
          if (erro.kind() != dbe::TDbeErrorKind::KeyViolation) throw;
          continue;
        } catch (...) {
          cgla_.Cancel();
          throw;
        }
        desfazer_.Registra([this, lanc] {
          Passo(-1, lanc);
          if (Vivo(cgla_, {lanc})) cgla_.Delete();
        });
        ++numero_;
        ++escritos_;
        return;
      }
    }

   private:
    TGeracao& g_;
    int mes_;
    QString doc_;
    TZrTable cgla_;
    int numero_ = 1;
    int escritos_ = 0;
    TDesfazer desfazer_;  // declared after cgla_: its undos run while the file is open
    bool confirmado_ = false;
  };

  // FindKey passing over deleted records, which keep their keys until the file is packed.
  static bool Vivo(dbe::TTable& t, const QVariantList& chave) {
    if (!t.FindKey(chave)) return false;
    const QStringList campos = t.KeyFieldNames();
    for (; !t.Eof(); t.Next()) {
      for (int i = 0; i < chave.size() && i < campos.size(); ++i) {
        const QVariant& v = chave[i];
        const TField* f = t.FieldByName(campos[i]);
        const bool igual = v.typeId() == QMetaType::QDate ? f->AsDate() == v.toDate()
                                                          : f->AsString().trimmed() == v.toString().trimmed();
        if (!igual) return false;
      }
      if (!t.IsDeleted()) return true;
    }
    return false;
  }

  // The reduced codes (ACESSO, AUXILIAR) of an account of the chart; a missing one stops the
  // whole generation with the message naming the asset.
  std::pair<QString, QString> Conta(const QString& conta, const TOrigem& o, const char* cabeca) {
    if (auto it = contas_.find(conta); it != contas_.end()) {
      if (it->second.first != QLatin1String("\x01")) return it->second;
    } else {
      cgpc_.SetIndexName(QStringLiteral("CGPCA"));
      std::pair<QString, QString> v{QStringLiteral("\x01"), {}};
      if (!conta.isEmpty() && Vivo(cgpc_, {conta}))
        v = {TextoCampo(cgpc_, "ACESSO"), TextoCampo(cgpc_, "AUXILIAR")};
      contas_[conta] = v;
      if (v.first != QLatin1String("\x01")) return v;
    }
    const int graus = NumGrausAtual.toInt() > 0 ? NumGrausAtual.toInt() : 5;
    const auto formata = [&](const QString& c) {
      return FormataConta(c, MascaraConta, graus, DigitosGrau);
    };
    QStringList partes;
    partes << QString::fromUtf8(cabeca) + formata(conta)
           << (o.baixa.isNull() ? QStringLiteral("do Bem: ") : QStringLiteral("da Baixa: "))
           << QStringLiteral("   CONTA: ") + formata(o.conta)
           << QStringLiteral("   NÚMERO: ") + NumeroBemFormatado(o.numero)
           << QStringLiteral("   DATA DE AQUISIÇÃO: ") + o.aquisicao.toString(QStringLiteral("dd/MM/yyyy"));
    if (!o.baixa.isNull())
      partes << QStringLiteral("   DATA DA BAIXA: ") + o.baixa.toString(QStringLiteral("dd/MM/yyyy"));
    partes << QString() << QStringLiteral("Não consta no plano de contas!")
           << QStringLiteral("O lançamento para a contabilidade será interrompido.");
    throw EParada{TResultadoGeracao::ContaFaltando, QStringLiteral("Atenção"),
                  partes.join(QLatin1Char('\r'))};
  }

  void Barra(int total) {
    feitos_ = 0;
    total_ = qMax(total, 1);
    if (p_.Barra) p_.Barra(0, total_);
  }
  // The window stays alive: its messages are handled every tenth of a second.
  void Avanca() {
    ++feitos_;
    if (relogio_.elapsed() < 100) return;
    relogio_.restart();
    if (p_.Barra) p_.Barra(qMin(feitos_, total_), total_);
    AtendeJanela();
  }

  dbe::TTable &cgac_, &cgas_, &cgal_, &cgab_, &cgpc_;
  const TProgressoLancamentos& p_;
  QString empresa_, ano_;
  int anoNum_;
  std::map<QString, std::pair<QString, QString>> contas_;  // "\x01": not in the chart
  QElapsedTimer relogio_;
  int feitos_ = 0, total_ = 1;
  int escritos_ = 0;
  QString histDep_;  // read once per generation
};

}  // namespace

QString NomeMesAtivo(int mes) {
  static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                      "Maio",    "Junho",     "Julho",    "Agosto",
                                      "Setembro", "Outubro",  "Novembro", "Dezembro"};
  return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

QString HistoricoBaixa(const QString& seqLanc) {
  if (seqLanc == QLatin1String("2")) return QStringLiteral("Depr. real no período da baixa");
  if (seqLanc == QLatin1String("4")) return QStringLiteral("Baixa do bem");
  if (seqLanc == QLatin1String("5")) return QStringLiteral("Baixa da depreciação");
  if (seqLanc == QLatin1String("6")) return QStringLiteral("Reg. da N.F. da venda do bem");
  return QStringLiteral("?????????");
}

TResultadoGeracao GeraLancamentosAtivo(dbe::TTable& cgac, dbe::TTable& cgas, dbe::TTable& cgal,
                                       const TProgressoLancamentos& progresso,
                                       const TListaMeses& meses99988,
                                       const TListaMeses& meses99989, dbe::TTable& cgab,
                                       dbe::TTable& cgpc, const QString& empresa,
                                       const QString& ano) {
  TResultadoGeracao r;
  TGeracao g(cgac, cgas, cgal, cgab, cgpc, progresso, empresa, ano);
  try {
    dbe::TBatchScope escopo;
    if (progresso.Processo) progresso.Processo(QStringLiteral("Processando saldo de bens..."));
    for (const QString& mm : meses99989) g.Depreciacao(mm.toInt(), r);
    if (progresso.Processo) progresso.Processo(QStringLiteral("Processando lucro/prejuizo..."));
    for (const QString& mm : meses99988) g.Baixas(mm.toInt(), r);
    escopo.End();
  } catch (const EParada& p) {
    r.Parada = p.parada;
    r.Titulo = p.titulo;
    r.Mensagem = p.mensagem;
  } catch (const EDocumentoMes& e) {
    r.Parada = TResultadoGeracao::Erro;
    r.Titulo = QStringLiteral("Atenção !");
    r.Mensagem = e.Mensagem();
  } catch (const std::exception& e) {
    r.Parada = TResultadoGeracao::Erro;
    r.Titulo = QStringLiteral("Atenção !");
    r.Mensagem = QStringLiteral("Os lançamentos do ativo não puderam ser gerados: %1")
                     .arg(QString::fromUtf8(e.what()));
  }
  r.Lancamentos = g.Lancamentos();
  for (dbe::TTable* t : {&cgas, &cgal}) {
    try {
      if (t->State() != dsBrowse) t->Cancel();
      t->CancelRange();
    } catch (...) {
    }
  }
  cgas.SetIndexName(QStringLiteral("CGASA"));
  cgal.SetIndexName(QStringLiteral("CGALA"));
  return r;
}
