// The e-mail composer TfrmEmail and the account dialog TfrmEmailCfg.
//
// The account lies in GEEM (one record at the data root): sender, SMTP server ("host" or
// "host:port"), login and the password encrypted for this user (maintenance/email_senha.h).
// The composer writes a message (plain text is sent; the formatting serves drafts saved as
// "email.rtf" and printing), attaches files and sends through the account's server. Callers
// may preset the header fields and their read-only state, disable opening, saving and
// attaching, or name a file in lblAnexoDoCustPrev with the tag 1 to attach it on show.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "platform/net/mime.h"
#include "platform/net/smtp.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTextCharFormat;
class QTextEdit;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TColorComboBox;
class TComboEdit;
class TDataSet;
class TDataSource;
class TDBEdit;
class TFontComboBox;
class TZrTable;

// The account as the sender uses it.
struct TContaEmail {
  QString email, smtp, nome, usuario, senha;
  bool autentica = false;
  bool senhaIlegivel = false;  // stored, but not readable with this user's key
};
// The current record of GEEM; an empty table gives an empty account.
TContaEmail LeContaEmail(TDataSet& geem);
// The SMTP client's settings of an account.
net::SmtpConta SmtpDaConta(const TContaEmail& conta);

class TfrmEmailCfg : public QDialog {
  Q_OBJECT
 public:
  // dsConta: the composer's data source over GEEM, already in edit or insert (borrowed).
  TfrmEmailCfg(TDataSource* dsConta, QWidget* parent = nullptr);
  ~TfrmEmailCfg() override;

  TDBEdit *dbedtNome, *dbedtEmail, *dbedtUsuario, *dbedtSMTP;
  QLineEdit* edtSenha;
  QCheckBox* ckbAutentica;
  QPushButton *bbtnOkRel, *bbtnCancela;

  void FormShow();
  void bbtnOkRelClick();

 protected:
  void showEvent(QShowEvent* event) override;
  // Every way out without OK drops the record's pending changes.
  void done(int resultado) override;

 private:
  TDataSource* dsConta_;
};

// The one check for sending e-mail and for the office's e-mail account, wherever the composer
// is reached (the menu, a report preview, the error log, the support window): the logged-in
// user's permission for the menu item "Enviar e-mail". The account's settings are guarded as
// the sending is: whoever may point the server elsewhere is handed its password. False after
// telling the user.
bool ConfereAcessoEmail();

class TfrmEmail : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmEmail(QWidget* parent = nullptr);
  ~TfrmEmail() override;

  // ---- components ----
  QMenuBar* mnuPrincipal;
  QAction *mnuEnviar, *mnuConta, *mnuAbrir, *mnuSalvar, *mnuImprimir, *mnuSair;
  QAction *mnuDesfazer, *mnuRecortar, *mnuCopiar, *mnuColar, *mnuSelectAll;
  QAction *mnuAnexo, *mnuFonte;
  QToolBar *tlbPrincipal, *tlbFormato;
  QToolButton *tlbtnEnviar, *tlbtnAbrir, *tlbtnSalvar, *tlbtnImprimir, *tlbtnAnexar, *tlbtnSair;
  TFontComboBox* cmbFont;
  QComboBox* cmbSize;
  TColorComboBox* cmbColor;
  QAction *tlbCut, *tlbCopy, *tlbPaste, *tlbUndo, *tlbBold, *tlbItalic, *tlbUnderline;
  QAction *tlbLeft, *tlbCenter, *tlbRight;
  TComboEdit *edtPara, *edtCc;
  QLineEdit* edtAssunto;
  QTreeWidget* lvFiles;
  QTextEdit* rtxtMail;
  QLabel* stbPainel[4];
  QLabel* lblAnexoDoCustPrev;  // hidden: a file to attach on show (with the tag 1)
  std::unique_ptr<TZrTable> tabGEEM;
  std::unique_ptr<TDataSource> dsConta;
  net::SmtpCliente Mail;
  net::MensagemEmail MailMessage;  // its attachments are the message's parts

  int Tag = 0;

  // ---- behaviour ----
  void FormShow();
  void tlbtnEnviarClick();
  void mnuContaClick();
  void tabGEEMBeforeEdit();
  void mnuAnexoClick();
  void edtParaButtonClick();
  void edtCcButtonClick();
  void tlbtnAbrirClick();
  void tlbtnSalvarClick();
  void tlbtnImprimirClick();
  void rtxtMailSelectionChange();
  void cmbFontChange();
  void cmbSizeChange();
  void cmbColorChange();
  void mnuFonteClick();
  void tlbSairClick();
  // Adds a file as an attachment part and rebuilds the list.
  void Anexa(const QString& arquivo);
  void AtualizaAnexos();
  // Removes the selected part (the Delete key of the list).
  void RemoveAnexoSelecionado();
  bool Enviando() const { return enviando_; }
  // The file name last chosen for saving (names the print job).
  QString ArquivoSalvo() const { return arquivoSalvo_; }

  // The SMTP events.
  void MailConnected();
  void MailWorkBegin();
  void MailWorkEnd();
  void MailDisconnected();

  // Tests point the client at their own certificates.
  static QString ArquivoCAParaTestes;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CriaMenus();
  void CriaBarras();
  void CriaCabecalho();
  void Formata(const std::function<void(QTextCharFormat&)>& muda);
  void Alinha(Qt::Alignment alinhamento);
  void PesquisaEndereco(TComboEdit* campo);
  void MostraEstado(const QString& texto);

  bool enviando_ = false, enviado_ = false, mostrado_ = false, atualizandoFormato_ = false;
  QString arquivoSalvo_;
};
