#include "assets/bens_con.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <set>
#include <stdexcept>

#include "assets/bens_cad.h"
#include "assets/bens_f2.h"
#include "assets/bens_procura.h"
#include "assets/cadeia_interno.h"
#include "assets/lancamentos.h"
#include "assets/rel_escopo.h"
#include "core/desfazer.h"
#include "core/empresaativa.h"
#include "core/excecoes.h"
#include "core/mesencerrado.h"
#include "core/zrtable.h"
#include "janelas/consultaf2.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/dbe/query.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/message_service.h"
#include "reporting/funcexport.h"
#include "uikit/comboedit.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;
using ativo_interno::ChaveLista;
using ativo_interno::TDiario;

namespace {

inline constexpr char kMascaraNumBem[] = "999\\.99\\.99999;0;_";

TImprimeListagemBens& ListagemBensInstalada() {
  static TImprimeListagemBens imprime;
  return imprime;
}

QString TextoNaturezaBem(const QString& v) {
  if (v == QLatin1String("0")) return QStringLiteral("Original");
  if (v == QLatin1String("1")) return QStringLiteral("Reserva de reavaliação");
  if (v == QLatin1String("2")) return QStringLiteral("Outros acrécimos");
  return QString();
}

QString TextoTipoBem(const QString& v) {
  if (v == QLatin1String("0")) return QStringLiteral("Ativo");
  if (v == QLatin1String("1")) return QStringLiteral("Controle patrimonial");
  return QString();
}

// The asset's rows of one of its dependent tables, on a tag whose first fields are the key.
void LimitaAoBem(TZrTable& t, const char* tag, const TChaveBem& chave) {
  t.SetIndexName(QString::fromLatin1(tag));
  const QVariantList k = ChaveLista(chave);
  t.SetRange(k, k);
}

void MesesDasLinhas(TZrTable& t, const char* campoData, std::set<int>& meses) {
  for (t.First(); !t.Eof(); t.Next()) {
    const QDate d = t.FieldByName(QString::fromLatin1(campoData))->AsDate();
    if (d.isValid()) meses.insert(d.month());
  }
}

}  // namespace

TDigitosGrupo LeDigitosGrupo(const TDataSet& cgcf) {
  TDigitosGrupo g;
  for (int n = 1; n <= 9; ++n) {
    const TField* f = cgcf.FindField(QStringLiteral("CODGRP%1").arg(n));
    const QString tipo = f ? f->AsString().trimmed() : QString();
    if (tipo == QLatin1String("1")) g.Ativo = QString::number(n);
    else if (tipo == QLatin1String("2")) g.Passivo = QString::number(n);
    else if (tipo == QLatin1String("4")) g.Despesa += QString::number(n);
  }
  return g;
}

bool VerMovimento(const TChaveBem& bem, const QString& empresa, const QString& ano) {
  try {
    TZrTable saldos;
    if (!AbreSaldosBens(saldos, empresa, ano)) return true;
    LimitaAoBem(saldos, CGAS::TagA, bem);
    saldos.First();
    return !saldos.Eof();
  } catch (const std::exception&) {
    return true;  // unknown counts as moved: the asset is locked, not exposed
  }
}

QString ExcluiBem(TZrTable& bens) {
  const TChaveBem chave = ChaveBem(bens);
  const QString empresa = bens.ZREmpCodigo(), ano = bens.ZREmp_Ano();
  TZrTable baixas, saldos, linhas;
  if (!AbreBaixasBens(baixas, empresa, ano))
    throw std::runtime_error("Erro ao abrir/criar tabela de baixa de bens!");
  if (!AbreSaldosBens(saldos, empresa, ano))
    throw std::runtime_error("Erro ao abrir/criar tabela de saldo de bens!");
  if (!AbreLancamentosBaixa(linhas, empresa, ano))
    throw std::runtime_error("Erro ao abrir/criar tabela de lucro/prejuizo!");
  LimitaAoBem(baixas, CGAB::TagA, chave);
  LimitaAoBem(saldos, CGAS::TagA, chave);
  LimitaAoBem(linhas, CGAL::TagB, chave);
  // The rows of a closed month back its closing: they may not go.
  std::set<int> meses;
  MesesDasLinhas(baixas, CGAB::BXDATA, meses);
  MesesDasLinhas(saldos, CGAS::DATA, meses);
  MesesDasLinhas(linhas, CGAL::BXDATA, meses);
  for (int mes : meses)
    if (MesSobEncerramento(empresa, ano, mes))
      return QStringLiteral("O mês %1/%2 está encerrado.\rO bem não pode ser excluído.")
          .arg(mes, 2, 10, QLatin1Char('0'))
          .arg(ano);
  dbe::TSyncScope escopo;
  TDesfazer desfazer;  // after the tables: its undos run while they are open
  TDiario diario(&desfazer);
  for (TZrTable* t : {&baixas, &saldos, &linhas}) {
    t->First();
    while (!t->Eof()) {
      diario.AntesDeExcluir(*t);
      t->Delete();
    }
  }
  diario.AntesDeExcluir(bens);
  bens.Delete();
  escopo.End();
  desfazer.Confirma();
  return QString();
}

void AjustaQuantidadeIndices(TDataSet& bens) {
  const double indice = bens.FieldByName(CGAC::VRIND)->AsFloat();
  if (!(indice > 0)) return;
  const double balanco = bens.FieldByName(CGAC::VRBALANCO)->AsFloat();
  const double aquis = bens.FieldByName(CGAC::VRAQUIS)->AsFloat();
  if (balanco > 0)
    bens.FieldByName(CGAC::QTIND)->SetAsFloat(UnidadesDoValor(ArredondaValor(balanco), indice));
  else if (aquis > 0)
    bens.FieldByName(CGAC::QTIND)->SetAsFloat(UnidadesDoValor(ArredondaValor(aquis), indice));
}

void PreparaConsultaBens(dbe::TQuery& consulta, const TOpcoesRelBens& o) {
  QStringList sql{QStringLiteral(
      "select CONTA,NUMEROBEM,DATAAQUIS,BEMORIGEM,NATUBEM,DESCRICAO,NUMARQV,TIPOBEM,QTINICIAL,"
      "FORNECEDOR,TPDOCAQUIS,NOTAFISCAL,SERIEDOC,VRAQUIS,DATABAL,VRBALANCO,VRIND,QTIND,TAXADEP,"
      "CTADEP,CTADEPDESP,VRDEP,QTINDDEP,DATAINIDEP from CGAC"),
                  QStringLiteral("where TIPOBEM=:TIPOBEM")};
  // The key (account padded to 19, then the number) orders as the register does, so an
  // interval keeps the assets of the accounts between its ends whatever their numbers.
  const QString chave = QStringLiteral("SUBSTR(CONTA || '%1', 1, 19) || NUMEROBEM")
                            .arg(QString(19, QLatin1Char(' ')));
  if (o.Intervalo) {
    sql << QStringLiteral(" AND (%1>=:CHAVEINI)").arg(chave)
        << QStringLiteral(" AND (%1<=:CHAVEFIN)").arg(chave);
  }
  if (o.Periodo) sql << QStringLiteral(" AND (DATAAQUIS>=:dataini)") << QStringLiteral(" AND (DATAAQUIS<=:datafim)");
  sql << (o.PorNumero ? QStringLiteral("order by  NUMEROBEM,CONTA,DATAAQUIS")
                      : QStringLiteral("order by  CONTA,NUMEROBEM,DATAAQUIS"));
  consulta.SetSQL(sql);
  consulta.ParamByName(QStringLiteral("TIPOBEM")).SetAsString(QString::number(o.TipoBem));
  if (o.Intervalo) {
    // The ends mean what they mean in every asset report.
    TEscopoRelAtivo e;
    e.intervalo = true;
    e.contaIni = o.ContaIni;
    e.numeroIni = o.NumeroIni;
    e.contaFim = o.ContaFim;
    e.numeroFim = o.NumeroFim;
    consulta.ParamByName(QStringLiteral("CHAVEINI")).SetAsString(e.ChaveInicio());
    consulta.ParamByName(QStringLiteral("CHAVEFIN")).SetAsString(e.ChaveFim());
  }
  if (o.Periodo) {
    consulta.ParamByName(QStringLiteral("dataini")).SetAsDate(o.DataIni);
    consulta.ParamByName(QStringLiteral("datafim")).SetAsDate(o.DataFim);
  }
}

void DefineListagemBens(TImprimeListagemBens imprime) {
  ListagemBensInstalada() = std::move(imprime);
}

const TImprimeListagemBens& ListagemBensDefinida() {
  return ListagemBensInstalada();
}

// ---- the window ----

TfrmBensCon::TfrmBensCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setObjectName(QStringLiteral("frmBensCon"));
  Empresa = EmpresaAtual;
  NomeEmpresa = NomeEmpresaAtual;
  Ano = AnoAtual;
  Mascara = MascaraConta;
  plano_ = TContextoPlano::DaEmpresaAtiva();
  setWindowTitle(QStringLiteral("Cadastro de Bens: ") + Empresa + QStringLiteral(" - ") + NomeEmpresa);
  tabPlanoContas = new TZrTable(this);
  tabPlanoContas->SetName(QStringLiteral("tabPlanoContas"));
  dsPlanoContas = new TDataSource(tabPlanoContas);
  Procura = new TProcuraBens(PnlProcura, kitdbgrdConsulta, plano_);
  medtNumBem = Procura->medtNumBem;
  dtedtDtAquis = Procura->dtedtDtAquis;
  auto* pagina = CriaPaginaRelatorioBens();
  if (auto* l = qobject_cast<QBoxLayout*>(shtRelatorio->layout())) l->insertWidget(0, pagina);
  grpOrdem->hide();
  grpIntervalo->hide();
  bbtnOkRel->disconnect();
  bbtnOkRel->setText(QStringLiteral("&OK"));
  connect(bbtnOkRel, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnOkRelBensClick(); }); });
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) {
    if (PageControl->widget(i) == shtRelatorio) shtRelatorioEnter();
  });
  if (!AbreTabela(QString::fromLatin1(CGAC::Arquivo), Empresa, Ano)) return;
  if (!PreparaTabelas()) {
    Fecha();
    return;
  }
  DefineCampos();
  resize(760, 460);
}

TfrmBensCon::~TfrmBensCon() {
  tabPlanoContas->Close();
  delete dsPlanoContas;
  delete tabPlanoContas;  // the table does not belong to its owner as a Qt child
}

bool TfrmBensCon::PreparaTabelas() {
  if (!AbreArquivo(*tabPlanoContas, QStringLiteral("CGPC"), Empresa, Ano, {}, false, false, true))
    return false;
  TZrTable conf;
  if (!AbreArquivo(conf, QStringLiteral("CGCF"), Empresa, Ano, {}, false, false, true)) return false;
  conf.First();
  const TDigitosGrupo g = LeDigitosGrupo(conf);
  conf.Close();
  DigitoGrupoAtivo = g.Ativo;
  DigitoGrupoPassivo = g.Passivo;
  DigitosGrupoDespesa = g.Despesa;
  const struct {
    bool (*abre)(TZrTable&, const QString&, const QString&);
    const char* erro;
  } dependentes[] = {
      {[](TZrTable& t, const QString& e, const QString& a) { return AbreBaixasBens(t, e, a); },
       "Erro ao abrir/criar tabela de baixa de bens!"},
      {AbreSaldosBens, "Erro ao abrir/criar tabela de saldo de bens!"},
      {AbreLancamentosBaixa, "Erro ao abrir/criar tabela de lucro/prejuizo!"}};
  for (const auto& d : dependentes) {
    TZrTable t;
    bool ok = false;
    try {
      ok = d.abre(t, Empresa, Ano);
    } catch (const std::exception&) {
      ok = false;
    }
    if (!ok) {
      MessageDlg(QString::fromUtf8(d.erro), QStringLiteral("Atenção !"), MsgDlgType::Error, mbOK);
      return false;
    }
  }
  if (TField* f = tabPlanoContas->FindField(QStringLiteral("CODIGO"))) f->SetEditMask(Mascara);
  if (TField* f = tabPlanoContas->FindField(QStringLiteral("TIPO")))
    f->OnGetText = [](TField& c, QString& t, bool) {
      const QString v = c.AsString().trimmed();
      t = v == QLatin1String("A") ? QStringLiteral("Analítico")
          : v == QLatin1String("S") ? QStringLiteral("Sintético") : QString();
    };
  return true;
}

void TfrmBensCon::DefineCampos() {
  QString semSufixo = Mascara;
  if (semSufixo.endsWith(QLatin1String(";0;_"))) semSufixo.chop(4);
  const struct {
    const char* campo;
    const char* titulo;
    int largura;
  } colunas[] = {
      {"CONTA", nullptr, 110},
      {"NUMEROBEM", nullptr, 90},
      {"DATAAQUIS", nullptr, 80},
      {"DESCRICAO", nullptr, 250},
      {"VRAQUIS", "Vr. Aquisição", 100},
      {"NUMARQV", "Nº Arquivamento", 100},
      {"DATABAL", nullptr, 80},
      {"VRIND", "Vr. do Índice", 90},
      {"QTIND", "Qtd. de Índices", 100},
      {"TIPOBEM", "Tipo do Bem", 130},
      {"NATUBEM", "Natureza do Bem", 150},
      {"BEMORIGEM", "Bem de Origem", 170},
      {"FORNECEDOR", nullptr, 200},
      {"QTINICIAL", "Qtd. Inicial", 80},
      {"TPDOCAQUIS", "Doc. Aquisição", 90},
      {"NOTAFISCAL", "Nº Doc. Aquisição", 110},
      {"SERIEDOC", "Série / Subsérie", 90},
      {"TAXADEP", "Taxa Depreciação", 100},
      {"CTADEP", "Cta. Depreciação", 110},
      {"CTADEPDESP", "Cta. Depreciação Despesa", 150},
      {"VRDEP", "Vr. Depreciado", 100},
      {"QTINDDEP", "Depreciação Acumulada", 130},
      {"VRBALANCO", nullptr, 100},
      {"DATAINIDEP", "Inicio Depreciação", 110},
  };
  for (const auto& c : colunas) {
    TField* f = tab->FieldByName(QString::fromLatin1(c.campo));
    const QString rotulo = TfrmBensConF2::RotuloCampo(f->FieldName());
    f->SetDisplayLabel(rotulo);
    AdicionaColuna(f->FieldName(), c.titulo ? QString::fromUtf8(c.titulo) : rotulo, c.largura);
  }
  for (const char* n : {"CONTA", "CTADEP", "CTADEPDESP"})
    tab->FieldByName(QString::fromLatin1(n))->SetEditMask(Mascara);
  tab->FieldByName(QStringLiteral("NUMEROBEM"))->SetEditMask(QString::fromLatin1(kMascaraNumBem));
  tab->FieldByName(QStringLiteral("NOTAFISCAL"))->SetEditMask(QStringLiteral("999\\.999\\.999;0;_"));
  tab->FieldByName(QStringLiteral("BEMORIGEM"))
      ->SetEditMask(semSufixo + QStringLiteral(" - ") + QString::fromLatin1(kMascaraNumBem));
  for (const char* n : {"VRAQUIS", "VRDEP"})
    tab->FieldByName(QString::fromLatin1(n))->SetDisplayFormat(QStringLiteral(",0.00"));
  for (const char* n : {"VRIND", "QTIND", "QTINDDEP"})
    tab->FieldByName(QString::fromLatin1(n))->SetDisplayFormat(QStringLiteral(",0.0000"));
  for (const char* n : {"QTIND", "QTINDDEP"})
    tab->FieldByName(QString::fromLatin1(n))->SetEditFormat(QStringLiteral("0.0000"));
  tab->FieldByName(QStringLiteral("TAXADEP"))->SetDisplayFormat(QStringLiteral("0.00"));
  // Only the grid shows the names: the edit form's value lists read the codes.
  tab->FieldByName(QStringLiteral("TIPOBEM"))->OnGetText = [](TField& f, QString& t, bool exibe) {
    t = exibe ? TextoTipoBem(f.AsString().trimmed()) : f.AsString();
  };
  tab->FieldByName(QStringLiteral("NATUBEM"))->OnGetText = [](TField& f, QString& t, bool exibe) {
    t = exibe ? TextoNaturezaBem(f.AsString().trimmed()) : f.AsString();
  };
  tab->FieldByName(QStringLiteral("VRIND"))->OnChange = [this](TField&) { tabVRINDChange(); };
  // The register's record constraints, with their messages.
  tab->BeforePost = [](TDataSet& d) {
    const struct {
      const char* campo;
      const char* mensagem;
    } exigidos[] = {{"CONTA", "Campo conta é obrigatório."},
                    {"NUMEROBEM", "Campo número do bem é obrigatório."},
                    {"DATAAQUIS", "Campo data de aquisição é obrigatório."},
                    {"NATUBEM", "Campo Natureza do bem deve ser preechido."},
                    {"DESCRICAO", "Campo descrição é obrigatório."},
                    {"TIPOBEM", "Campo tipo do bem é obrigatório."},
                    {"QTINICIAL", "Campo quantidade é obrigatório."},
                    {"VRAQUIS", "Campo Valor da aquisição é obrigatório."},
                    {"QTIND", "Campo quantidade de índices é obrigatório."}};
    for (const auto& e : exigidos) {
      const TField* f = d.FieldByName(QString::fromLatin1(e.campo));
      if (f->IsNull() || f->AsString().trimmed().isEmpty()) DatabaseError(QString::fromUtf8(e.mensagem));
    }
  };
}

void TfrmBensCon::tabVRINDChange() {
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  if (!d || (d->State() != dsInsert && d->State() != dsEdit)) return;
  AjustaQuantidadeIndices(*d);
}

bool TfrmBensCon::VerMovimento() {
  if (!tab->Active() || tab->IsEmpty()) return false;
  return ::VerMovimento(ChaveBem(*tab), tab->ZREmpCodigo(), tab->ZREmp_Ano());
}

TfrmPadraoCad* TfrmBensCon::CriaCadastro() {
  return new TfrmBensCad(this);
}

void TfrmBensCon::mnuExcluirClick() {
  if (!tab->Active() || tab->IsEmpty()) return;
  if (MessageDlg(QStringLiteral("Confirma a exclusão ?"), QStringLiteral("Confirmação !"),
                 MsgDlgType::Confirmation, mbYesNo, mbNo) != mrYes)
    return;
  if (VerMovimento() &&
      MensagemBotoes(QStringLiteral("Este bem já possui movimento no ativo!\rSe este for excluido "
                                    "será necessário cancelar todos \ros lançamentos contábeis e "
                                    "realiza-los novamente."),
                     QStringLiteral("Atenção"), MsgDlgType::Confirmation,
                     {QStringLiteral("&Apagar"), QStringLiteral("&Cancelar")}, mbYesNo) != mrYes)
    return;
  QString recusa;
  {
    struct TAmpulhetaBens {
      TAmpulhetaBens() { QApplication::setOverrideCursor(Qt::WaitCursor); }
      ~TAmpulhetaBens() { QApplication::restoreOverrideCursor(); }
    } ampulheta;
    recusa = ExcluiBem(*tab);
  }
  if (!recusa.isEmpty())
    MessageDlg(recusa, QStringLiteral("Atenção !"), MsgDlgType::Warning, mbOK);
}
