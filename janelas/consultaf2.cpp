#include "janelas/consultaf2.h"

#include "core/campos.h"
#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/padraoconf2.h"
#include "janelas/padroes.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

int LarguraMascara(const QString& mascara) {
  // The mask proper ends before its two trailing sections ";save;blank".
  QString m = mascara;
  for (int secoes = 0; secoes < 2; ++secoes) {
    const int p = m.lastIndexOf(QLatin1Char(';'));
    if (p < 0 || (p > 0 && m.at(p - 1) == QLatin1Char('\\'))) break;
    m.truncate(p);
  }
  int mostrados = 0, barras = 0;
  for (int i = 0; i < m.size(); ++i) {
    const QChar c = m.at(i);
    if (c == QLatin1Char('\\')) {
      ++barras;
      ++i;  // the escaped character is shown
      ++mostrados;
    } else if (c != QLatin1Char('<') && c != QLatin1Char('>') && c != QLatin1Char('!')) {
      ++mostrados;
    }
  }
  return mostrados - barras;
}

QString TextoSemMascara(const QString& texto, int largura, bool zerosEsquerda) {
  const QString limpo = TiraMascara(texto).trimmed();
  if (limpo.isEmpty()) return QString();
  if (largura <= 0) return limpo;
  return PreencheZeros(limpo, largura, zerosEsquerda);
}

bool CodigoExcedeMascara(const QString& codigo) {
  return !codigo.isEmpty() && codigo == QString(codigo.size(), QLatin1Char('*'));
}

namespace {

int LarguraDe(const QString& mascara, int semMascara) {
  return mascara.isEmpty() ? semMascara : LarguraMascara(mascara);
}

int LarguraCampo(const TKitDBComboEdit* edit) {
  TField* f = edit->GetField();
  return LarguraDe(f ? f->EditMask() : QString(), f ? f->Size() : edit->MaxLength());
}

// Points the look-up's table at the described file and shows its code and name.
void PreparaConsulta(TfrmPadraoConF2& dlg, const QStringList& d, bool geral) {
  auto item = [&d](int i) { return i < d.size() ? d.at(i) : QString(); };
  TZrTable& t = *dlg.tab;
  t.SetZRArquivo(item(dcArquivo));
  t.SetZREmpCodigo(item(dcEmpresa));
  t.SetZREmp_Ano(item(dcAno));
  t.SetZREmp_Mes(item(dcMes));
  t.SetZRisGeral(geral);
  const QString pasta = item(dcPasta);
  if (!pasta.isEmpty() && !geral && item(dcEmpresa).isEmpty() && pasta != DiretorioDados) {
    t.SetZRFixaDBName(true);
    t.SetDatabaseName(pasta);
    t.SetTableName(item(dcArquivo) + item(dcMes));
  }
  dlg.setWindowTitle(item(dcTitulo));
  dlg.CamposRetorno = {0};
  const QString mascara = item(dcMascara);
  const int wCodigo = item(dcLarguraCodigo).toInt();
  const int wNome = item(dcLarguraNome).toInt();
  TColumn* c = dlg.dbgrdConsulta->AddColumn(QStringLiteral("CODIGO"));
  c->Title()->Caption = QStringLiteral("Código");
  if (wCodigo > 0) c->SetWidth(wCodigo * 9 + 8);
  TColumn* n = dlg.dbgrdConsulta->AddColumn(QStringLiteral("NOME"));
  n->Title()->Caption = QStringLiteral("Nome");
  if (wNome > 0) n->SetWidth(wNome * 7 + 8);
  dlg.AoAbrir = [mascara, wCodigo, wNome](TDataSet& ds) {
    if (TField* f = ds.FindField(QStringLiteral("CODIGO"))) {
      if (!mascara.isEmpty()) f->SetEditMask(mascara);
      if (wCodigo > 0) f->SetDisplayWidth(wCodigo);
    }
    if (TField* f = ds.FindField(QStringLiteral("NOME")))
      if (wNome > 0) f->SetDisplayWidth(wNome);
  };
}

bool AbreDescrita(TfrmPadraoConF2& dlg) {
  TZrTable& t = *dlg.tab;
  bool ok = false;
  try {
    if (t.ZRFixaDBName()) {
      t.Open();
      ok = t.Active();
    } else {
      ok = AbreArquivo(t, t.ZRArquivo(), t.ZREmpCodigo(), t.ZREmp_Ano(), t.ZREmp_Mes(),
                       t.ZRisGeral(), false, true);
    }
  } catch (const std::exception&) {
    ok = false;  // the check ends silently; the look-up itself reports its own failures
  }
  return ok;
}

QString Consulta(TfrmPadraoConF2& dlg, const QString& anterior) {
  RetornoPesquisa.clear();
  ExecDialog(dlg);
  return RetornoPesquisa.isEmpty() ? anterior : RetornoPesquisa;
}

void Fica(bool* ficaNoCampo) {
  if (ficaNoCampo) *ficaNoCampo = true;
}

// The existing record replaces the new one: the dataset goes to edit only on that record.
// aindaExiste: the table still held the code once the question was answered (else another
// station deleted it meanwhile). Otherwise the new record stays, with what was typed, and the
// caller keeps the user on it (ficaNoCampo) so that nothing is saved before it is seen again.
void AlteraExistente(TKitDBComboEdit* edit, const QString& codigo, bool aindaExiste,
                     bool* ficaNoCampo) {
  TDataSet* dados = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  if (!dados) return;
  const QVariantList digitado = ValoresDoRegistro(*dados);
  dados->Cancel();
  if (aindaExiste && LocalizaValor(*dados, QStringLiteral("CODIGO"), codigo)) {
    edit->setEnabled(false);
    dados->Edit();
    return;
  }
  dados->Insert();
  AplicaValores(*dados, digitado);
  if (TField* f = dados->FindField(QStringLiteral("CODIGO"))) f->SetAsString(codigo);
  MessageDlg(aindaExiste ? QStringLiteral("O registro de código %1 não está entre os registros "
                                          "desta janela e não pode ser alterado aqui.")
                               .arg(codigo)
                         : QStringLiteral("O registro de código %1 foi excluído em outra "
                                          "estação. A inclusão continua.")
                               .arg(codigo),
             QStringLiteral("Atenção !"), mtWarning, mbOK);
  Fica(ficaNoCampo);
}

}  // namespace

QString TextoSemMascaraEdit(const TCustomComboEdit* edit, bool zerosEsquerda) {
  return TextoSemMascara(edit->Text(), LarguraDe(edit->EditMask(), edit->MaxLength()),
                         zerosEsquerda);
}

QString TextoSemMascaraCombo(const TComboEdit* edit, bool zerosEsquerda) {
  return TextoSemMascaraEdit(edit, zerosEsquerda);
}

QString TextoSemMascaraDBEdit(const TDBEdit* edit, bool zerosEsquerda) {
  return TextoSemMascaraKitDB(edit, zerosEsquerda);
}

QString TextoSemMascaraKitDB(const TKitDBComboEdit* edit, bool zerosEsquerda) {
  return TextoSemMascara(edit->Text(), LarguraCampo(edit), zerosEsquerda);
}

QString ConsultaCodigoF2(const QStringList& descricao, TKitDBComboEdit* edit, bool geral,
                         bool verifica, bool* ficaNoCampo, const QString& pergunta) {
  if (ficaNoCampo) *ficaNoCampo = false;
  TfrmPadraoConF2 dlg(edit->window());
  PreparaConsulta(dlg, descricao, geral);
  if (!verifica) {
    dlg.AbreAoMostrar = true;
    return Consulta(dlg, edit->Text());
  }
  if (EmBranco(edit->Text())) {
    dlg.AbreAoMostrar = true;
    const QString escolhido = Consulta(dlg, QString());
    if (!escolhido.isEmpty()) edit->SetText(escolhido);
    dlg.tab->Close();
  }
  if (!AbreDescrita(dlg)) return edit->Text();
  const QString codigo = TextoSemMascaraKitDB(edit, true);
  if (CodigoExcedeMascara(codigo)) {
    // Stored, it would be a code no row matches and no search finds.
    MessageDlg(QStringLiteral("Código inválido ! O código digitado tem mais dígitos que o "
                              "permitido (%1).")
                   .arg(codigo.size()),
               QStringLiteral("Atenção !"), mtWarning, mbOK);
    edit->SetText(QString());
    Fica(ficaNoCampo);
    return QString();
  }
  edit->SetText(codigo);
  if (codigo.isEmpty()) return QString();
  if (!LocalizaValor(*dlg.tab, QStringLiteral("CODIGO"), codigo)) return codigo;
  if (MessageDlg(pergunta.isEmpty() ? QStringLiteral("Código já cadastrado. Deseja alterar ?")
                                    : pergunta,
                 QStringLiteral("Atenção !"), mtConfirmation, mbYesNo, mbNo) == mrYes) {
    // Looked for again: another station may have deleted it while the question was open.
    const bool aindaExiste = LocalizaValor(*dlg.tab, QStringLiteral("CODIGO"), codigo);
    dlg.tab->Close();
    AlteraExistente(edit, codigo, aindaExiste, ficaNoCampo);
  } else {
    Fica(ficaNoCampo);
  }
  return codigo;
}

namespace {

QString ConsultaFonte(TDataSource* fonte, QWidget* edit, const QString& anterior,
                      const QString& titulo, const QList<int>& campos) {
  TfrmPadraoConF2 dlg(edit ? edit->window() : nullptr);
  dlg.setWindowTitle(titulo);
  dlg.DefineFonte(fonte);
  dlg.CamposRetorno = campos;
  return Consulta(dlg, anterior);
}

}  // namespace

QString ConsultaF2DBEdit(TDataSource* fonte, TDBEdit* edit, const QString& titulo,
                         const QList<int>& campos) {
  return ConsultaFonte(fonte, edit, edit->Text(), titulo, campos);
}

QString ConsultaF2KitDB(TDataSource* fonte, TKitDBComboEdit* edit, const QString& titulo,
                        const QList<int>& campos) {
  return ConsultaFonte(fonte, edit, edit->Text(), titulo, campos);
}

QString ConsultaF2Combo(TDataSource* fonte, TComboEdit* edit, const QString& titulo,
                        const QList<int>& campos) {
  return ConsultaFonte(fonte, edit, edit->Text(), titulo, campos);
}

QString ConsultaF2DBDate(TDataSource* fonte, TDBDateEdit* edit, const QString& titulo,
                         const QList<int>& campos) {
  return ConsultaFonte(fonte, edit, edit->Text(), titulo, campos);
}
