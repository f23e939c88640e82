#include "livros/dre2.h"

#include "livros/custprevconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "core/assinatura.h"
#include "core/contas.h"
#include "core/dinheiro.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "journal/documentos.h"
#include "journal/saldos.h"
#include "journal/tabelas.h"
#include "platform/db/dbformat.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

namespace ui = platform::ui;

namespace {

struct TContaDre2 {
  QString nome;
  int grau = 0;
};

QString Dre2Texto(const TDataSet& t, const char* nome) {
  return t.FieldByName(QString::fromLatin1(nome))->AsString().trimmed();
}

void Dre2Atencao(const QString& texto, QWidget* foco = nullptr) {
  ui::MessageBox(texto, QStringLiteral("Atenção !"), ui::MB_OK | ui::MB_ICONWARNING);
  if (foco && foco->isEnabled()) foco->setFocus();
}

// The account code at the head of a type-2 DESCR ("code - name"), without mask literals.
QString ContaDaDescricao(const QString& descr) {
  QString codigo = descr.section(QLatin1Char('-'), 0, 0).trimmed();
  codigo.remove(QLatin1Char('.'));
  return codigo;
}

}  // namespace

qint64 ValorContaDre2(const QString& conta, const TParametrosDre2& p, const TGruposConta& grupos,
                      dbe::TTable& saldos) {
  // Movement only: a monthly closing zeroes the result accounts every month and would wipe
  // all but the last month of a span; the annual closing would wipe the year.
  TSaldoMes fim;
  SaldoContaMes(conta, p.mesFim, msMovimento, fim, grupos, saldos);
  if (p.acumulado) return Centavos(fim.SaldoAtual);
  TSaldoMes ini;
  SaldoContaMes(conta, p.mesIni, msMovimento, ini, grupos, saldos);
  return Centavos(fim.SaldoAtual) - Centavos(ini.SaldoAnterior);
}

QString LinhaTotalDre2(const QString& descr, qint64 resultado, bool terceiroSetor) {
  const QString lucro = terceiroSetor ? QStringLiteral("SUPERAVIT") : QStringLiteral("LUCRO");
  const QString prejuizo = terceiroSetor ? QStringLiteral("DEFICIT") : QStringLiteral("PREJUIZO");
  QString texto = descr.trimmed();
  const qsizetype marca = texto.indexOf(QStringLiteral("^RESULTADO^"));
  if (marca >= 0) texto.replace(marca, 11, resultado >= 0 ? lucro : prejuizo);
  const QString valor = QStringLiteral("  ") + ValorDemonstracao(resultado);
  texto += QStringLiteral("  ");
  const qsizetype pontos = std::max<qsizetype>(0, 90 - texto.size() - valor.size());
  return texto + QString(pontos, QLatin1Char('.')) + valor;
}

TResultadoDre2 CalculaDre2(const TParametrosDre2& p) {
  TResultadoDre2 r;
  const TEstruturaDemonstracao e = LeEstruturaDemonstracao(p.empresa, p.ano);
  const int numGraus = e.digitos.NumGraus();

  std::map<QString, TContaDre2> plano;  // code order
  {
    TZrTable pc;
    if (!AbreArquivo(pc, QStringLiteral("CGPC"), p.empresa, p.ano, {}, false, false, true))
      throw std::runtime_error("CGPC");
    for (pc.First(); !pc.Eof(); pc.Next()) {
      const QString codigo = Dre2Texto(pc, "CODIGO");
      plano[codigo] = {Dre2Texto(pc, "NOME"), GrauConta(codigo, e.zeroEGrau, e.digitos)};
    }
  }
  struct TLinhaCgdrDre2 {
    QString grupo, tipo, item, descr;
  };
  std::vector<TLinhaCgdrDre2> cgdr;
  {
    TZrTable t;
    if (!AbreArquivo(t, QStringLiteral("CGDR"), p.empresa, {}, {}, false, false, true))
      throw std::runtime_error("CGDR");
    for (t.First(); !t.Eof(); t.Next())
      cgdr.push_back({Dre2Texto(t, "GRUPO"), Dre2Texto(t, "TIPO"), Dre2Texto(t, "ITEM"),
                      t.FieldByName(QStringLiteral("DESCR"))->AsString()});
  }
  // Group, then type (name, accounts, total), then item: whatever order the file holds.
  std::stable_sort(cgdr.begin(), cgdr.end(), [](const TLinhaCgdrDre2& a, const TLinhaCgdrDre2& b) {
    return std::tie(a.grupo, a.tipo, a.item) < std::tie(b.grupo, b.tipo, b.item);
  });
  TZrTable saldos;
  if (!AbreSaldos(saldos, p.empresa, p.ano)) throw std::runtime_error("CGSC");

  auto valorDe = [&](const QString& conta) { return ValorContaDre2(conta, p, e.grupos, saldos); };
  auto conta = [&](const QString& texto, qint64 v) {
    r.linhas.push_back({TLinhaDemonstracao::Conta, texto, ValorDemonstracao(v)});
  };
  for (const TLinhaCgdrDre2& l : cgdr) {
    if (l.tipo == QLatin1String("3")) {
      const QString texto = LinhaTotalDre2(l.descr, r.resultado, p.terceiroSetor);
      r.linhas.push_back({TLinhaDemonstracao::Texto, texto, {}, true});
      r.totais.push_back(r.resultado);
      continue;
    }
    if (l.tipo != QLatin1String("2")) continue;
    QString codigo = ContaDaDescricao(l.descr);
    // A code typed without the zeros a chart filled on the right.
    if (!plano.count(codigo)) codigo = PreencheDireita(codigo, e.digitos.Soma(numGraus), QLatin1Char('0'));
    const auto a = plano.find(codigo);
    if (a == plano.end()) continue;  // an account no longer in the chart has no balance
    const qint64 valor = valorDe(codigo);
    const int grau = a->second.grau;
    if (numGraus - grau < 2) {
      if (valor == 0) continue;  // an account line prints only with a value
      conta(a->second.nome, valor);
      r.resultado -= SinalConta(e.grupos, codigo) * valor;
      continue;
    }
    // The sub-accounts of the next level, analytic or synthetic, in code order, those with a
    // value. They print under the account's name even when they cancel out and the account
    // itself is worth 0: amounts that moved are never hidden.
    std::vector<std::pair<const TContaDre2*, qint64>> subcontas;
    const QString prefixo = codigo.left(e.digitos.Soma(grau));
    for (auto s = plano.lower_bound(prefixo); s != plano.end() && s->first.startsWith(prefixo); ++s) {
      if (s->second.grau != grau + 1) continue;
      if (const qint64 v = valorDe(s->first); v != 0) {
        subcontas.emplace_back(&s->second, v);
        r.resultado -= SinalConta(e.grupos, s->first) * v;
      }
    }
    if (valor == 0 && subcontas.empty()) continue;
    r.linhas.push_back({TLinhaDemonstracao::Texto, a->second.nome, {}, true});
    qint64 subtotal = 0;
    for (const auto& [sub, v] : subcontas) {
      conta(QStringLiteral("   ") + sub->nome, v);
      subtotal += v;
    }
    if (subtotal != 0) {
      r.linhas.push_back({TLinhaDemonstracao::Regua, {}, QString(18, QLatin1Char('-'))});
      r.linhas.push_back({TLinhaDemonstracao::Total, {}, ValorDemonstracao(subtotal)});
    }
  }
  return r;
}

// ---- dialog -------------------------------------------------------------------------------

TfrmDemResMod2::TfrmDemResMod2(QWidget* dono) : TfrmPadRelMov(dono) {
  setObjectName(QStringLiteral("frmDemResMod2"));
  setWindowTitle(QStringLiteral("Confirar Relatório"));
  DefineTitulo(QStringLiteral("DEM.RESULT.MODELO 2"));
  cmbEmp->setToolTip(QStringLiteral("Indique a empresa para o relatório"));
  auto* g = new QGridLayout(pnlOpcoes);
  g->setContentsMargins(0, 0, 0, 0);

  rdgTipoRes = new QGroupBox(QStringLiteral("Tipo de Resultado "), pnlOpcoes);
  rdgTipoRes->setObjectName(QStringLiteral("rdgTipoRes"));
  rdgTipoRes->setToolTip(QStringLiteral("Informe se deseja demonstração acumulada ou do mês"));
  auto* ht = new QHBoxLayout(rdgTipoRes);
  rdbAcumulado = new QRadioButton(QStringLiteral("Acumulado"), rdgTipoRes);
  rdbParcial = new QRadioButton(QStringLiteral("Parcial"), rdgTipoRes);
  rdbParcial->setChecked(true);
  ht->addWidget(rdbAcumulado);
  ht->addWidget(rdbParcial);
  g->addWidget(rdgTipoRes, 0, 0, 1, 2);

  auto* datas = new QGroupBox(QStringLiteral("Datas "), pnlOpcoes);
  auto* gd = new QGridLayout(datas);
  dtedtInicial = NovoCampoData(datas, QStringLiteral("dtedtInicial"));
  dtedtFinal = NovoCampoData(datas, QStringLiteral("dtedtFinal"));
  gd->addWidget(NovoRotulo(QStringLiteral("Inicial"), dtedtInicial, datas), 0, 0);
  gd->addWidget(NovoRotulo(QStringLiteral("Final"), dtedtFinal, datas), 0, 1);
  gd->addWidget(dtedtInicial, 1, 0);
  gd->addWidget(dtedtFinal, 1, 1);
  g->addWidget(datas, 1, 0, 1, 2);

  cmbTpNumPag = new QComboBox(pnlOpcoes);
  cmbTpNumPag->setObjectName(QStringLiteral("cmbTpNumPag"));
  cmbTpNumPag->addItems({QStringLiteral("1-Informada"), QStringLiteral("2-Seq.diário")});
  auto* ln = new QLabel(QStringLiteral("&Numeração da página"), pnlOpcoes);
  ln->setBuddy(cmbTpNumPag);
  edtNumPag = NovoCampoPagina(pnlOpcoes, QStringLiteral("edtNumPag"));
  edtNumPag->SetText(QStringLiteral("0001"));
  lblNumPag = new QLabel(QStringLiteral("Nú&mero da próxima página"), pnlOpcoes);
  lblNumPag->setBuddy(edtNumPag);
  edtNumPag->setToolTip(QStringLiteral("Número da próxima página|Informe o número da próxima página."));
  g->addWidget(ln, 2, 0);
  g->addWidget(lblNumPag, 2, 1);
  g->addWidget(cmbTpNumPag, 3, 0);
  g->addWidget(edtNumPag, 3, 1, Qt::AlignLeft);

  auto* imp = new QGroupBox(QStringLiteral(" Imprimir "), pnlOpcoes);
  auto* hi = new QHBoxLayout(imp);
  ckbContabilistas = NovaCaixa(imp, QStringLiteral("ckbContabilistas"), QStringLiteral("Contabilistas"));
  ckbSocios = NovaCaixa(imp, QStringLiteral("ckbSocios"), QStringLiteral("Sócios"));
  ckbMesmaPagina = NovaCaixa(imp, QStringLiteral("ckbMesmaPagina"), QStringLiteral("Mesma página"));
  ckbMesmaPagina->setEnabled(false);
  hi->addWidget(ckbContabilistas);
  hi->addWidget(ckbSocios);
  hi->addWidget(ckbMesmaPagina);
  g->addWidget(imp, 4, 0, 1, 2);
  g->setRowStretch(5, 1);

  connect(rdbAcumulado, &QRadioButton::clicked, this, [this] { rdgTipoResClick(); });
  connect(rdbParcial, &QRadioButton::clicked, this, [this] { rdgTipoResClick(); });
  connect(ckbContabilistas, &QCheckBox::clicked, this, [this] { ckbSociosClick(); });
  connect(ckbSocios, &QCheckBox::clicked, this, [this] { ckbSociosClick(); });
  connect(cmbTpNumPag, &QComboBox::activated, this,
          [this](int) { ExecutaProtegido([this] { cmbTpNumPagChange(); }); });
  resize(360, 470);
}

void TfrmDemResMod2::FormShow() {
  TfrmPadRelMov::FormShow();
  cmbEmpChange();
}

void TfrmDemResMod2::rdgEmpAtiClick() {
  TfrmPadRelMov::rdgEmpAtiClick();
  cmbEmpChange();
}

void TfrmDemResMod2::rdgSelEmpClick() {
  TfrmPadRelMov::rdgSelEmpClick();
  cmbEmpChange();
}

void TfrmDemResMod2::cmbEmpChange() {
  AtivaCampo(cmbEmp, !rdgEmpAti->isChecked());
  const bool habil = HabilComponente();
  rdgTipoRes->setEnabled(habil);
  rdbParcial->setChecked(true);
  for (QWidget* w : {static_cast<QWidget*>(dtedtInicial), static_cast<QWidget*>(dtedtFinal),
                     static_cast<QWidget*>(cmbTpNumPag), static_cast<QWidget*>(edtNumPag)})
    AtivaCampo(w, habil);
  ckbContabilistas->setEnabled(habil);
  ckbSocios->setEnabled(habil);
  ckbMesmaPagina->setEnabled(habil && (ckbSocios->isChecked() || ckbContabilistas->isChecked()));
  bbtnOK->setEnabled(habil);
  if (habil && cmbTpNumPag->currentIndex() == 1) cmbTpNumPagChange();
}

void TfrmDemResMod2::rdgTipoResClick() {
  const bool parcial = rdbParcial->isChecked();
  if (!parcial) dtedtInicial->SetDate(QDate());
  AtivaCampo(dtedtInicial, parcial);
}

void TfrmDemResMod2::ckbSociosClick() {
  ckbMesmaPagina->setEnabled(ckbSocios->isChecked() || ckbContabilistas->isChecked());
}

void TfrmDemResMod2::cmbTpNumPagChange() {
  if (cmbTpNumPag->currentIndex() == 1) {
    const TEmpresaDemonstracao emp = LeEmpresaDemonstracao(EmpresaEscolhida());
    if (emp.Encontrada) edtNumPag->SetText(emp.DiarioPag);
    lblNumPag->setText(QStringLiteral("Nú&mero da última página"));
    edtNumPag->setToolTip(QStringLiteral("Número da última página|Informe o número da última página."));
  } else {
    edtNumPag->SetText(QStringLiteral("0001"));
    lblNumPag->setText(QStringLiteral("Nú&mero da próxima página"));
    edtNumPag->setToolTip(QStringLiteral("Número da próxima página|Informe o número da próxima página."));
  }
}

void TfrmDemResMod2::bbtnOKClick() {
  if (rdgSelEmp->isChecked() && cmbEmp->currentText().isEmpty()) {
    ui::MessageBox(QStringLiteral("Empresa não foi informada!"), QStringLiteral("Atenção !"));
    cmbEmp->setFocus();
    return;
  }
  const bool parcial = rdbParcial->isChecked();
  const QDate ini = dtedtInicial->GetDate(), fim = dtedtFinal->GetDate();
  if (parcial && !ini.isValid()) return Dre2Atencao(QStringLiteral("Data inicial não foi preenchida."), dtedtInicial);
  if (!fim.isValid()) return Dre2Atencao(QStringLiteral("Data final não foi preenchida."), dtedtFinal);
  // "2-Seq.diário" rewrites the journal's counter from this number: never from a non-number.
  if (const QString recusa = RecusaLimiteFolhas(edtNumPag->Text()); !recusa.isEmpty())
    return Dre2Atencao(recusa, edtNumPag);
  if (!FolhaDoLivro(edtNumPag->Text()))
    return Dre2Atencao(QStringLiteral("Número da página do diário não foi informado."), edtNumPag);
  // The balances are those of the final date's year: a span across years would mix months
  // of two years under one year's balances.
  if (parcial && ini.year() != fim.year())
    return Dre2Atencao(QStringLiteral("Data inicial deve estar no mesmo ano da data final."), dtedtInicial);
  if (parcial && ini > fim)
    return Dre2Atencao(QStringLiteral("Data inicial maior que a data final."), dtedtInicial);

  const QString codigo = EmpresaEscolhida();
  const TEmpresaDemonstracao emp = LeEmpresaDemonstracao(codigo);
  if (!emp.Encontrada) {
    ui::MessageBox(QStringLiteral("Empresa ") + codigo + QStringLiteral(" não encontrada. Verifique !"),
                   QStringLiteral("Atenção !"));
    return;
  }
  TParametrosDre2 p;
  p.empresa = codigo;
  p.ano = QString::number(fim.year());
  p.acumulado = !parcial;
  p.mesIni = parcial ? ini.month() : 1;
  p.mesFim = fim.month();
  p.terceiroSetor = emp.TercSetor == QLatin1String("0");
  if (!VerificaDiferencasDocumentos(p.mesIni, fim.year(), p.mesFim, codigo, fim.year())) return;

  ExecutaDemonstracao([&] {
    TResultadoDre2 res;
    try {
      res = CalculaDre2(p);
    } catch (const std::exception&) {
      // Never an empty statement that looks like a company without results.
      Dre2Atencao(QStringLiteral("Não foi possível ler o plano de contas, os saldos ou a "
                                 "configuração da demonstração desta empresa. Reorganize os "
                                 "arquivos (Utilitários / Reorganizar) e tente novamente."));
      return;
    }
    {
      TZrTable t;
      if (!AbreArquivo(t, QStringLiteral("CGDR"), codigo, {}, {}, false, false, true) ||
          t.RecordCount() == 0) {
        Dre2Atencao(QStringLiteral("Tabela de configuração do relatório vazia."));
        return;
      }
    }
    // Signatures.
    const bool cont = ckbContabilistas->isChecked(), soc = ckbSocios->isChecked();
    if (cont || soc) {
      QStringList socios, contador;
      AssinaturasTermos(codigo, socios, contador, false);
      bool primeira = !ckbMesmaPagina->isChecked();
      auto bloco = [&](const QStringList& linhas) {
        for (int i = 0; i < 4; ++i) res.linhas.push_back({TLinhaDemonstracao::Texto, {}, {}});
        for (const QString& s : linhas) {
          TLinhaDemonstracao l{TLinhaDemonstracao::Texto, s, {}};
          l.centralizado = true;
          l.novaPagina = primeira;
          primeira = false;
          res.linhas.push_back(l);
        }
      };
      if (cont) bloco(contador);
      if (soc) bloco(socios);
    }
    const QString dd = QStringLiteral("dd/MM/yyyy");
    const QDate ultimoDia = QDate(fim.year(), fim.month(), 1).addMonths(1).addDays(-1);
    const QString titulo =
        QStringLiteral("DEMONSTRAÇÃO DE RESULTADOS") +
        (parcial ? QStringLiteral(" - ") + QDate(ini.year(), ini.month(), 1).toString(dd) +
                       QStringLiteral(" A ") + ultimoDia.toString(dd)
                 : QStringLiteral(" EM ") + ultimoDia.toString(dd));
    QString nirePart;
    if (!emp.NumRegOrg.isEmpty()) nirePart = QStringLiteral("NIRE :") + emp.NumRegOrg;
    std::vector<TLinhaCabecalhoDem> cab = {
        {titulo, {}, QStringLiteral("FOLHA: %P4")},
        {parcial ? QStringLiteral("RESULTADO PARCIAL") : QStringLiteral("RESULTADO ACUMULADO"), {}, {}},
        {QStringLiteral("Empresa: ") + emp.Nome, {}, {}},
        {TZrEmpresa().LinhaDocumentos(codigo, true, true, true), {}, nirePart},
        {QString(90, QLatin1Char('-')), {}, {}},
    };
    const int pagina = FolhaDoLivro(edtNumPag->Text()).value_or(0);
    const bool sequencia = cmbTpNumPag->currentIndex() == 1;
    TLayoutDemonstracao layout(titulo, std::move(cab), std::move(res.linhas),
                               sequencia ? pagina : std::max(0, pagina - 1));
    if (sequencia)
      layout.aoTerminar = [codigo](TReport& rel, int ultima) {
        if (rel.PageSet() && !rel.PageSet()->Cancelled())
          GravaContadorEmpresa(rel, codigo, QStringLiteral("DIARIO_PAG"), ultima);
      };
    MostraRelatorio(layout.Relatorio(), QStringLiteral("DEM.RESULT.MODELO 2"));
    if (sequencia) {
      const QString atual = LeContadorEmpresa(codigo, QStringLiteral("DIARIO_PAG"));
      if (!atual.isEmpty()) edtNumPag->SetText(atual);
    }
  });
}
