#include "lalur/lancamentosb_rel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/codigos.h"
#include "core/dinheiro.h"
#include "core/dmmain.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/pesquisa.h"
#include "lalur/comum_interno.h"
#include "lalur/conta_lalur.h"
#include "lalur/lancamentosb.h"
#include "lalur/tabelas.h"
#include "platform/db/dbformat.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"
#include "uikit/kittypes.h"

using namespace platform::ui;

namespace {

constexpr int kColunasRelLancB = 8;  // labels of the detail band

QString ValorRelLancB(qint64 centavos) {
  return FormatFloat(QStringLiteral("#,##0.00"), Reais(centavos));
}

// The code boxes are LALUR accounts, made as every typed code of the kind; an empty one reads
// as all zeros, which the checks refuse.
QString CodigoRelLancB(const TMaskEdit* e) {
  const QString c = CodigoDigitado(TTipoCodigo::ContaLalur, e->Text());
  return c.isEmpty() ? QString(LarguraCodigo(TTipoCodigo::ContaLalur), QLatin1Char('0')) : c;
}

// Sequences are numbers of two digits.
QString SequenciaRelLancB(const TMaskEdit* e) {
  return PreencheZeros(e->Text().trimmed(), 2, true);
}

TMaskEdit* NovoCampoRelLancB(QWidget* pai, const char* nome, const QString& mascara,
                             QString (*normaliza)(const TMaskEdit*)) {
  auto* e = new TMaskEdit(pai);
  e->setObjectName(QString::fromLatin1(nome));
  e->SetEditMask(mascara);
  const int largura = int(mascara.indexOf(QLatin1Char(';')));
  e->SetMaxLength(largura);
  e->setFixedWidth(18 * largura + 30);
  e->ClickKey = VK_F2;
  e->OnExit = [e, normaliza] {
    const QString p = normaliza(e);
    if (p != e->Text()) e->SetText(p);
  };
  return e;
}

}  // namespace

std::vector<TContaListagemLalurB> MontaListagemLancLalurB(const QString& empresa,
                                                          const QString& ano,
                                                          const TFaixaLancLalurB& f) {
  std::vector<TContaListagemLalurB> r;
  TZrTable li, lb;
  if (!AbreContasParteB(li, empresa, ano) || !AbreLancamentosParteB(lb, empresa, ano)) return r;
  li.SetIndexName(QString::fromLatin1(LALI::TagA));
  lb.SetIndexName(QString::fromLatin1(LALB::TagA));
  for (li.First(); !li.Eof(); li.Next()) {
    if (li.IsDeleted()) continue;
    TContaListagemLalurB c;
    c.codigo = li.FieldByName(LALI::CODIGO)->AsString().trimmed();
    if (c.codigo < f.codIni || c.codigo > f.codFim) continue;
    c.nome = li.FieldByName(LALI::NOME)->AsString().trimmed();
    c.tipo = li.FieldByName(LALI::TIPOCONTA)->AsString().trimmed();
    c.data = li.FieldByName(LALI::DATA)->AsDate();
    LocalizaProximo(lb, {c.codigo});
    for (; !lb.Eof() && lb.FieldByName(LALB::CODIGO)->AsString().trimmed() == c.codigo; lb.Next()) {
      if (lb.IsDeleted()) continue;
      TLancListagemLalurB l;
      l.data = lb.FieldByName(LALB::DATA)->AsDate();
      l.seq = lb.FieldByName(LALB::SEQUENCIA)->AsString().trimmed();
      // The sequences bound only the first and the last date ("00" rows in between stay).
      if (!LancamentoNoIntervaloLalurB(l.data, l.seq, f.dataIni, f.seqIni, f.dataFim, f.seqFim))
        continue;
      l.debito = Centavos(lb.FieldByName(LALB::VRDEBITO)->AsFloat());
      l.credito = Centavos(lb.FieldByName(LALB::VRCREDITO)->AsFloat());
      l.saldo = Centavos(lb.FieldByName(LALB::SALDO)->AsFloat());
      c.lancamentos.push_back(l);
    }
    r.push_back(std::move(c));
  }
  return r;
}

// ---- listing -------------------------------------------------------------------------------

TfrmLalurParteBLancRel::TfrmLalurParteBLancRel(const QString& empresa, const QString& nomeEmpresa,
                                               std::vector<TContaListagemLalurB> contas)
    : contas_(std::move(contas)), rel_(std::make_unique<TReport>()) {
  for (size_t i = 0; i < contas_.size(); ++i) {
    linhas_.push_back({TLinha::Conta, i, 0});
    linhas_.push_back({TLinha::Titulos, i, 0});
    for (size_t k = 0; k < contas_[i].lancamentos.size(); ++k)
      linhas_.push_back({TLinha::Lancamento, i, k});
    linhas_.push_back({TLinha::Branco, i, 0});
  }
  TReport& r = *rel_;
  r.Title = QStringLiteral("RELATORIO DE LANCAMENTOS DA PARTE B");
  r.Font = QFont(QStringLiteral("Courier New"), 8);
  r.Font.setStyleHint(QFont::TypeWriter);
  const int L = r.LineHeight(r.Font);
  const int largura = r.Page.Width() - r.Page.LeftMargin - r.Page.RightMargin;

  TRBand* cab = r.AddBand(TRBandType::PageHeader, QStringLiteral("bndCabecalho"));
  cab->Height = 4 * L;
  auto texto = [&](TRBand* b, const char* nome, int top, int left, int w, const QString& t,
                   TTextAlign a = TTextAlign::Left) {
    return b->AddLabel(QString::fromLatin1(nome), t, left, top, w, L, a);
  };
  texto(cab, "lblEmpresa", 0, 0, largura - 400,
        QStringLiteral("EMPRESA: ") + empresa + QStringLiteral(" - ") + nomeEmpresa);
  auto* folha = texto(cab, "lblFolha", 0, largura - 400, 400, QString(), TTextAlign::Right);
  folha->OnPrint = [this](TRTextItem&, QString& t) {
    t = QStringLiteral("FOLHA: ") + QString::number(rel_->PageNumber());
  };
  texto(cab, "lblTitulo", L, 0, largura, r.Title, TTextAlign::Center);
  texto(cab, "lblDocumentos", 2 * L, 0, largura - 400,
        TZrEmpresa().LinhaDocumentos(empresa, true, true, true));
  texto(cab, "lblData", 2 * L, largura - 400, 400,
        QStringLiteral("DATA: ") + DataLalur(QDate::currentDate()), TTextAlign::Right);
  auto* regua = cab->Add<TRShape>(QStringLiteral("shpRegua"));
  regua->Shape = TRShapeKind::HorLine;
  regua->Top = 3 * L + L / 2;
  regua->Width = largura;
  regua->Height = 4;

  TRBand* det = r.AddBand(TRBandType::Detail, QStringLiteral("bndDetalhe"));
  det->Height = L;
  std::vector<TRLabel*> cel;
  for (int i = 0; i < kColunasRelLancB; ++i) {
    auto* c = det->Add<TRLabel>(QStringLiteral("celula%1").arg(i));
    c->Height = L;
    cel.push_back(c);
  }
  det->BeforePrint = [this, cel](TRBand&, bool& imprime) {
    imprime = atual_ > 0 && atual_ <= linhas_.size();
    if (!imprime) return;
    struct TCel {
      int left, width;
      QString t;
      bool direita;
    };
    std::vector<TCel> v;
    const TLinha& l = linhas_[atual_ - 1];
    const TContaListagemLalurB& c = contas_[l.conta];
    switch (l.tipo) {
      case TLinha::Conta: {
        const QString tipo = c.tipo == QLatin1String("D")   ? QStringLiteral("1 - DEVEDORA")
                             : c.tipo == QLatin1String("C") ? QStringLiteral("2 - CREDORA")
                                                            : QString();
        // The shown type without its number and its last letter: " DEVEDOR", " CREDOR".
        v = {{0, 100, QStringLiteral("ITEM:"), false},
             {100, 120, c.codigo, false},
             {240, 100, QStringLiteral("NOME:"), false},
             {340, 900, c.nome, false},
             {1250, 100, QStringLiteral("TIPO:"), false},
             {1350, 200, tipo.mid(3, qMax(0, tipo.size() - 4)), false},
             {1560, 100, QStringLiteral("DATA:"), false},
             {1660, 200, DataLalur(c.data), false}};
        break;
      }
      case TLinha::Titulos:
        v = {{0, 120, QStringLiteral("ITEM"), false},
             {160, 200, QStringLiteral("DATA"), false},
             {400, 80, QStringLiteral("SEQ."), false},
             {520, 400, QStringLiteral("VLR. DEBITO"), true},
             {960, 400, QStringLiteral("VLR. CRÉDITO"), true},
             {1400, 400, QStringLiteral("SALDO"), true}};
        break;
      case TLinha::Lancamento: {
        const TLancListagemLalurB& x = c.lancamentos[l.lanc];
        v = {{0, 120, c.codigo, false},
             {160, 200, DataLalur(x.data), false},
             {400, 80, x.seq, false},
             {520, 400, ValorRelLancB(x.debito), true},
             {960, 400, ValorRelLancB(x.credito), true},
             {1400, 400, ValorRelLancB(x.saldo), true}};
        break;
      }
      case TLinha::Branco:
        break;
    }
    for (size_t i = 0; i < cel.size(); ++i) {
      TRLabel* e = cel[i];
      e->Enabled = i < v.size();
      if (!e->Enabled) {
        e->Caption.clear();
        continue;
      }
      e->Left = v[i].left;
      e->Width = v[i].width;
      e->Caption = v[i].t;
      e->Alignment = v[i].direita ? TTextAlign::Right : TTextAlign::Left;
    }
  };
  r.BeforePrint = [this](TReport&) { atual_ = 0; };
  r.OnNeedData = [this](TReport&, bool& mais) {
    ++atual_;
    mais = atual_ <= linhas_.size();
  };
}

TfrmLalurParteBLancRel::~TfrmLalurParteBLancRel() = default;

// ---- dialog --------------------------------------------------------------------------------

TfrmLalurParteBLancDlg::TfrmLalurParteBLancDlg(TfrmLalurParteBLancCon* browse)
    : QDialog(browse), browse_(browse) {
  setObjectName(QStringLiteral("frmLalurParteBLancDlg"));
  setWindowTitle(QStringLiteral("Configurar relatório"));
  edtCodIni = NovoCampoRelLancB(this, "edtCodIni", QStringLiteral("99999;0; "), CodigoRelLancB);
  edtCodFim = NovoCampoRelLancB(this, "edtCodFim", QStringLiteral("99999;0; "), CodigoRelLancB);
  edtSeqIni = NovoCampoRelLancB(this, "edtSeqIni", QStringLiteral("99;0; "), SequenciaRelLancB);
  edtSeqFim = NovoCampoRelLancB(this, "edtSeqFim", QStringLiteral("99;0; "), SequenciaRelLancB);
  edtDataIni = new TDateEdit(this);
  edtDataIni->setObjectName(QStringLiteral("edtDataIni"));
  edtDataFim = new TDateEdit(this);
  edtDataFim->setObjectName(QStringLiteral("edtDataFim"));
  for (TMaskEdit* e : {edtCodIni, edtCodFim})
    e->OnButtonClick = [this, e] {
      PesquisaLalurLancB({e}, {QString::fromLatin1(LALB::CODIGO)}, browse_->empresa, browse_->ano,
                         QString());
    };
  for (TMaskEdit* e : {edtSeqIni, edtSeqFim})
    e->OnButtonClick = [this, e] {
      PesquisaLalurLancB({e}, {QString::fromLatin1(LALB::SEQUENCIA)}, browse_->empresa,
                         browse_->ano, QString());
    };

  auto* g = new QGridLayout;
  auto rotulo = [this, g](int linha, int col, const QString& t, QWidget* buddy) {
    auto* l = new QLabel(t, this);
    l->setBuddy(buddy);
    g->addWidget(l, linha, col);
    g->addWidget(buddy, linha, col + 1);
  };
  rotulo(0, 0, QStringLiteral("ITe&m Inicial"), edtCodIni);
  rotulo(0, 2, QStringLiteral("Item &Final"), edtCodFim);
  rotulo(1, 0, QStringLiteral("D&ata Inicial"), edtDataIni);
  rotulo(1, 2, QStringLiteral("Da&ta Final"), edtDataFim);
  rotulo(2, 0, QStringLiteral("&Seq. Inicial"), edtSeqIni);
  rotulo(2, 2, QStringLiteral("S&eq. Final"), edtSeqFim);
  bbtnOK = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
  bbtnOK->setDefault(true);
  bbtnCancela = new QPushButton(QStringLiteral("&Cancelar"), this);
  bbtnCancela->setObjectName(QStringLiteral("bbtnCancela"));
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(bbtnOK);
  botoes->addWidget(bbtnCancela);
  auto* v = new QVBoxLayout(this);
  v->addLayout(g);
  v->addLayout(botoes);
  connect(bbtnOK, &QPushButton::clicked, this, [this] { bbtnOKClick(); });
  connect(bbtnCancela, &QPushButton::clicked, this, &QDialog::reject);

  // Proposals: the browse's period, the first and last account shown and the first and last
  // sequence of the current account; both tables go back where they were.
  QDate ini = browse->enc.inicio, fim = browse->enc.fim;
  if (!ini.isValid() || !fim.isValid()) {
    ini = QDate(browse->ano.toInt(), 1, 1);
    fim = QDate(browse->ano.toInt(), 12, 31);
  }
  edtDataIni->SetDate(ini);
  edtDataFim->SetDate(fim);
  TZrTable* t = browse->tab;
  if (t->Active() && !t->IsEmpty()) {
    const TBookmark m = t->GetBookmark();
    t->First();
    edtSeqIni->SetText(t->FieldByName(LALB::SEQUENCIA)->AsString().trimmed());
    t->Last();
    edtSeqFim->SetText(t->FieldByName(LALB::SEQUENCIA)->AsString().trimmed());
    if (!m.isEmpty() && t->BookmarkValid(m)) t->GotoBookmark(m);
  }
  TZrTable* mt = browse->tabMaster;
  if (mt->Active() && !mt->IsEmpty()) {
    const TBookmark m = mt->GetBookmark();
    mt->First();
    edtCodIni->SetText(mt->FieldByName(LALI::CODIGO)->AsString().trimmed());
    mt->Last();
    edtCodFim->SetText(mt->FieldByName(LALI::CODIGO)->AsString().trimmed());
    if (!m.isEmpty() && mt->BookmarkValid(m)) mt->GotoBookmark(m);
  }
}

TfrmLalurParteBLancDlg::~TfrmLalurParteBLancDlg() {
  for (QObject* o : findChildren<QObject*>()) o->disconnect(this);
}

bool TfrmLalurParteBLancDlg::VerificaFaixa() {
  if (ContaLalurZerada(CodigoRelLancB(edtCodIni))) {
    AvisoLalur(QStringLiteral("O campo \"Código Inicial\" não foi informado."), edtCodIni,
               mtWarning);
    return false;
  }
  if (ContaLalurZerada(CodigoRelLancB(edtCodFim))) {
    AvisoLalur(QStringLiteral("O campo \"Código Final\" não foi informado."), edtCodFim, mtWarning);
    return false;
  }
  if (!ValidaDataEdit(edtDataIni, true) || !ValidaDataEdit(edtDataFim, true)) return false;
  for (TDateEdit* e : {edtDataIni, edtDataFim}) {
    if (QString::number(e->GetDate().year()) != browse_->ano) {
      AvisoLalur(QStringLiteral("A data \"") + DataLalur(e->GetDate()) +
                     QStringLiteral("\" não corresponde ao ano corrente da empresa que é \"") +
                     browse_->ano + QStringLiteral("\"."),
                 e, mtWarning);
      return false;
    }
  }
  if (SequenciaRelLancB(edtSeqIni) == QLatin1String("00")) {
    AvisoLalur(QStringLiteral("O campo \"Sequência Inicial\" não foi informado."), edtSeqIni,
               mtWarning);
    return false;
  }
  if (SequenciaRelLancB(edtSeqFim) == QLatin1String("00")) {
    AvisoLalur(QStringLiteral("O campo \"Sequência Final\" não foi informado."), edtSeqFim,
               mtWarning);
    return false;
  }
  return true;
}

TFaixaLancLalurB TfrmLalurParteBLancDlg::Faixa() const {
  return {CodigoRelLancB(edtCodIni), CodigoRelLancB(edtCodFim),    edtDataIni->GetDate(),
          edtDataFim->GetDate(),     SequenciaRelLancB(edtSeqIni), SequenciaRelLancB(edtSeqFim)};
}

void TfrmLalurParteBLancDlg::bbtnOKClick() {
  if (!VerificaFaixa()) return;
  TfrmLalurParteBLancRel rel(browse_->empresa, browse_->nomeEmpresa,
                             MontaListagemLancLalurB(browse_->empresa, browse_->ano, Faixa()));
  ProcessaPreviewCondensado(rel.Relatorio());
  accept();
}

void AbreRelatorioLancamentosB(TfrmLalurParteBLancCon* browse) {
  TfrmLalurParteBLancDlg dlg(browse);
  ExecDialog(dlg);
}
