#include "janelas/menu.h"

#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/janelaprincipal.h"
#include "core/zrtable.h"
#include "janelas/empresaativa_form.h"
#include "janelas/inicio.h"
#include "janelas/login.h"
#include "janelas/usuarios.h"
#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "platform/ui/dialog_gate.h"
#include "platform/ui/message_service.h"

#include <cxxabi.h>

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QHash>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

struct TRegistro {
  TComando comando;
};

QHash<QString, TRegistro>& Comandos() {
  static QHash<QString, TRegistro> comandos;
  return comandos;
}

TGravaAuditoria& Gravador() {
  static TGravaAuditoria gravador;
  return gravador;
}

// Menus whose items follow the command registry (the main window's bar).
QList<QMenuBar*>& BarrasLigadas() {
  static QList<QMenuBar*> barras;
  return barras;
}

void AtualizaHabilitado(const QString& nome) {
  for (QMenuBar* bar : BarrasLigadas())
    if (QAction* a = AcaoMenu(bar, nome)) a->setEnabled(TemComando(nome));
}

void Mensagem(const QString& texto, bool semEspaco) {
  platform::ui::MessageBox(texto,
                           semEspaco ? QStringLiteral("Atenção!") : QStringLiteral("Atenção !"),
                           platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
}

QString MensagemEmpresa(char tipo) {
  return tipo == 'B' ? QStringLiteral("Este módulo requer uma empresa ativa!")
                     : QStringLiteral("Este módulo requer uma empresa ativa !");
}

QString MensagemPlano(int tipo) {
  switch (tipo) {
    case 2:
      return QStringLiteral(
          "Empresa selecionada não possui o \"Plano de Contas da CONTABILIDADE\" configurado "
          "corretamente. Defina a mascara de seu Plano Contábil em (Empresa / Configurações) e "
          "acesse este módulo novamente.");
    case 3:
      return QStringLiteral(
          "Empresa selecionada não possui Plano de Contas configurado corretamente. Defina a "
          "mascara do plano no menu (Empresa / Configurações) e acesse este módulo novamente.");
    default:
      return QStringLiteral(
          "Empresa selecionada não possui plano de contas configurado corretamente. Defina a "
          "mascara do plano no menu (Empresa / Configurações) e acesse este módulo novamente.");
  }
}

void ColetaAcoes(QMenu* menu, QList<QAction*>& out) {
  for (QAction* a : menu->actions()) {
    out.append(a);
    if (a->menu()) ColetaAcoes(a->menu(), out);
  }
}

// A menu-bar title with the Alt+letter of its first letter no other title took (the
// titles are written without one): every menu opens from the keyboard.
QString TituloComAtalho(const QString& titulo, QString& usadas) {
  for (qsizetype i = 0; i < titulo.size(); ++i) {
    const QChar c = titulo.at(i).toLower();
    if (c.isLetter() && c.unicode() < 128 && !usadas.contains(c)) {
      usadas += c;
      return titulo.left(i) + QLatin1Char('&') + titulo.mid(i);
    }
  }
  return titulo;
}

// Whether a menu shows an item the user can see (a title over none opens an empty menu).
bool TemItemVisivel(const QMenu* menu) {
  for (const QAction* a : menu->actions())
    if (a->isVisible() && !a->isSeparator()) return true;
  return false;
}

// Permissions of one item and of everything below it; counts the permitted items. A
// permitted item under a denied menu is hidden too: hidden, its shortcut and its tool button
// are gone with it.
int AplicaItem(QAction* item, const QStringList& permitidos, bool paiAlcancavel) {
  int visiveis = 0;
  bool alcancavel = paiAlcancavel;
  if (!item->isSeparator()) {
    const QString nome = item->menu() ? item->menu()->objectName() : item->objectName();
    const bool permitido = !nome.isEmpty() && permitidos.contains(nome);
    alcancavel = permitido && paiAlcancavel;
    item->setVisible(alcancavel);
    // A permitted item whose form is not part of the program yet stays disabled.
    item->setEnabled(alcancavel && (item->menu() || TemComando(nome)));
    if (permitido) ++visiveis;
  }
  if (item->menu()) {
    for (QAction* filho : item->menu()->actions())
      visiveis += AplicaItem(filho, permitidos, alcancavel);
    // Every item of it denied: the title goes too.
    if (alcancavel && !TemItemVisivel(item->menu())) {
      item->setVisible(false);
      item->setEnabled(false);
    }
  }
  return visiveis;
}

// Who may run commands now (see FechaAcesso).
enum class TEstadoAcesso { Livre, Fechado, Restrito };

struct TAcesso {
  TEstadoAcesso estado = TEstadoAcesso::Livre;
  QSet<QString> alcancaveis;
};

TAcesso& Acesso() {
  static TAcesso acesso;
  return acesso;
}

// Register dialogs whose browse is not named by the XxxCad / XxxCon pair.
struct TDialogoDaJanela {
  const char* dialogo;
  const char* janela;
};
constexpr TDialogoDaJanela kDialogosDeJanelas[] = {
    {"TfrmHPEmpCad", "TfrmHistPdEmpCon"},
    {"TfrmCentroCustoCad", "TFrmCentroCustoCon"},
    {"TfrmConsultaMovimentoCad", "TfrmConsultaMovimento"},
    {"TfrmDemResMod2Cad", "TfrmDemResultMod2"},
};

// The browse a register dialog belongs to; the class itself for any other window.
QString JanelaDoDialogo(const QString& classe) {
  for (const TDialogoDaJanela& d : kDialogosDeJanelas)
    if (classe == QLatin1String(d.dialogo)) return QLatin1String(d.janela);
  if (classe.endsWith(QLatin1String("Cad")))
    return classe.chopped(3) + QStringLiteral("Con");
  return classe;
}

// Installed with the first restriction (after the base forms' own gates, which ask their
// question first): every modal dialog then passes the window's permission.
void InstalaPermissaoDialogos() {
  static const bool instalada = [] {
    platform::ui::AddDialogGate(
        [](QDialog& d) { return JanelaPermitida(ClassesDaJanela(d)); });
    return true;
  }();
  (void)instalada;
}

void EncerraPrograma(bool* encerra) {
  if (encerra) *encerra = true;
  if (JanelaPrincipal.janela) JanelaPrincipal.finaliza();
}

}  // namespace

// ---- Building ----------------------------------------------------------------------------

void MontaMenuPrincipal(QMenuBar* bar, QObject* owner) {
  const std::vector<TItemMenu>& itens = ItensMenuPrincipal();
  QList<QMenu*> pais;  // pais[n]: the menu receiving items of level n + 1
  QString letrasBarra;  // the Alt+letters the bar's titles took
  for (size_t k = 0; k < itens.size(); ++k) {
    const TItemMenu& item = itens[k];
    const bool submenu = k + 1 < itens.size() && itens[k + 1].nivel > item.nivel;
    while (pais.size() > item.nivel) pais.removeLast();
    QAction* action = nullptr;
    if (item.nivel == 0 || submenu) {
      const QString titulo =
          item.nivel == 0 ? TituloComAtalho(item.caption, letrasBarra) : item.caption;
      auto* menu = new QMenu(titulo, item.nivel == 0 ? static_cast<QWidget*>(bar)
                                                     : static_cast<QWidget*>(pais.last()));
      menu->setObjectName(item.nome);
      menu->setToolTipsVisible(true);
      action = menu->menuAction();
      if (item.nivel == 0)
        bar->addMenu(menu);
      else
        pais.last()->addMenu(menu);
      pais.append(menu);
    } else if (item.Separador()) {
      action = pais.last()->addSeparator();
    } else {
      action = new QAction(item.caption, owner);
      if (!item.atalho.isEmpty()) action->setShortcut(QKeySequence(item.atalho));
      action->setCheckable(item.marcavel);
      action->setChecked(item.marcado);
      action->setEnabled(false);
      pais.last()->addAction(action);
      const QString nome = item.nome;
      QObject::connect(action, &QAction::triggered,
                       [nome] { ExecutaProtegido([&nome] { ExecutaItemMenu(nome); }); });
    }
    action->setObjectName(item.nome);
    if (!item.dica.isEmpty()) action->setStatusTip(item.dica);
    if (item.oculto) action->setVisible(false);
  }
  if (!BarrasLigadas().contains(bar)) {
    BarrasLigadas().append(bar);
    QObject::connect(bar, &QObject::destroyed, [bar] { BarrasLigadas().removeAll(bar); });
  }
  for (auto it = Comandos().cbegin(); it != Comandos().cend(); ++it)
    if (QAction* a = AcaoMenu(bar, it.key()))
      if (!a->menu()) a->setEnabled(true);
}

QList<QAction*> AcoesMenu(QMenuBar* bar) {
  QList<QAction*> out;
  if (!bar) return out;
  for (QAction* a : bar->actions()) {
    out.append(a);
    if (a->menu()) ColetaAcoes(a->menu(), out);
  }
  return out;
}

QAction* AcaoMenu(QMenuBar* bar, const QString& nome) {
  if (nome.isEmpty()) return nullptr;
  for (QAction* a : AcoesMenu(bar))
    if (a->objectName() == nome) return a;
  return nullptr;
}

// ---- Commands ----------------------------------------------------------------------------

void RegistraComando(const QString& nome, TComando comando) {
  Comandos().insert(nome, TRegistro{std::move(comando)});
  AtualizaHabilitado(nome);
}

void RegistraJanela(const QString& nome, const char* classe, std::function<QWidget*()> cria) {
  const QByteArray nomeClasse(classe);
  RegistraComando(
      nome, [nomeClasse, cria = std::move(cria)] { AbreJanela(nomeClasse.constData(), cria); });
}

void RemoveComando(const QString& nome) {
  Comandos().remove(nome);
  AtualizaHabilitado(nome);
}

bool TemComando(const QString& nome) {
  return Comandos().contains(nome);
}

QStringList ComandosRegistrados() {
  QStringList nomes = Comandos().keys();
  nomes.sort();
  return nomes;
}

void LimpaComandos() {
  const QStringList nomes = Comandos().keys();
  Comandos().clear();
  for (const QString& n : nomes) AtualizaHabilitado(n);
}

bool ConfereExigencias(const TItemMenu& item) {
  if (item.exige == TExige::Nada) return true;
  ExigeEmpresaAtiva();
  if (item.nome == QLatin1String("mnuLancCont"))
    GravaLogInicio(QStringLiteral("2. Selecionou empresa"));
  if (EmpresaAtual.isEmpty()) {
    Mensagem(MensagemEmpresa(item.msgEmpresa), item.semEspaco);
    return false;
  }
  if (item.exige == TExige::EmpresaPlano && MascaraConta.isEmpty()) {
    Mensagem(MensagemPlano(item.msgPlano), item.semEspaco);
    return false;
  }
  return true;
}

bool ExecutaItemMenu(const QString& nome) {
  const auto it = Comandos().constFind(nome);
  if (it == Comandos().cend()) return false;
  if (!ItemAlcancavel(nome)) {
    GravaLogInicio(QStringLiteral("Comando negado: ") + nome);
    // Run from another window the refusal would otherwise look like a command that did nothing.
    platform::ui::MessageBox(MensagemSemPermissao(nome), QStringLiteral("Atenção !"),
                             platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
    return false;
  }
  // The command may replace itself while it runs.
  const TComando comando = it->comando;
  if (const TItemMenu* item = ItemMenuPrincipal(nome)) {
    if (nome == QLatin1String("mnuLancCont"))
      GravaLogInicio(QStringLiteral("1. frmMain Menu Lancamento ok"));
    if (!ConfereExigencias(*item)) return false;
    if (nome == QLatin1String("mnuHistorico") && !ConfereHistoricoEmpresa()) return false;
    if (nome == QLatin1String("mnuTransferenciaSaldos") && !ConfereTransferenciaSaldos())
      return false;
    if (nome == QLatin1String("mnuLancCont")) GravaLogInicio(QStringLiteral("3. Criar Janela"));
  }
  if (comando) comando();
  return true;
}

bool ConfereHistoricoEmpresa() {
  bool usa = false;
  if (dmMain) {
    TZrTable& gece = *dmMain->tabEmpresa;
    if (!gece.Active()) AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true);
    auto tipo = [&gece] { return gece.FieldByName(QStringLiteral("TIPO_HIST"))->AsString(); };
    if (gece.Active() && gece.LocalizaChave({EmpresaAtual})) {
      if (tipo() == QLatin1String("1")) {
        usa = true;
      } else if (tipo() == QLatin1String("2")) {
        const QString central =
            gece.FieldByName(QStringLiteral("CODCENTRAL"))->AsString().trimmed();
        usa = gece.LocalizaChave({central}) && tipo() == QLatin1String("1");
        // Forms read the shared table as the active company's record.
        gece.LocalizaChave({EmpresaAtual});
      }
    }
  }
  if (!usa)
    platform::ui::MessageBox(QStringLiteral("Empresa NÃO usa Histórico Padrão EMPRESA! Verifique."),
                             QStringLiteral("Atenção !"),
                             platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
  return usa;
}

bool ConfereTransferenciaSaldos() {
  const QString proximo = QString::number(AnoAtual.toInt() + 1);
  const QString arquivo =
      DiretorioDados + EmpresaAtual + QLatin1Char('/') + proximo + QStringLiteral("/CGCF.DBF");
  if (!ExisteTabela(arquivo)) return true;
  TZrTable cgcf;
  if (!AbreArquivo(cgcf, QStringLiteral("CGCF"), EmpresaAtual, proximo, {}, false, false, true))
    return true;
  // A next year with no configuration record is not configured: nothing to differ from.
  if (cgcf.IsEmpty()) return true;
  TField* campo = cgcf.FieldByName(QStringLiteral("CTAMASCARA"));
  // Compared as edit masks, so a mask kept in the old stored form is not taken for another.
  const QString mascara = MascaraDoPlano(campo->AsString(), campo->IsNull());
  cgcf.Close();
  if (mascara == MascaraConta) return true;
  platform::ui::MessageBox(
      QStringLiteral("Configuração do Plano de Contas em ") + proximo +
          QStringLiteral(" esta diferente da configuração do ano atual, que é ") + AnoAtual +
          QStringLiteral(". Transferência de Saldos não poderá ser efetuada."),
      QStringLiteral("Atenção !"), platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
  return false;
}

// ---- Single-instance child windows ------------------------------------------------------

QWidget* AbreJanela(const char* classe, const std::function<QWidget*()>& cria) {
  if (!JanelaPermitida({QString::fromLatin1(classe)})) return nullptr;
  GravaLogInicio(QStringLiteral("3.1. Função abre janela"));
  GravaLogInicio(QStringLiteral("3.2. Função abre janela - for"));
  QMdiArea* area = JanelaPrincipal.janela ? JanelaPrincipal.areaJanelas() : nullptr;
  QMdiSubWindow* candidato = nullptr;
  if (area)
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
      if (sub->widget() && sub->widget()->inherits(classe)) candidato = sub;
  GravaLogInicio(QStringLiteral("3.3. Função abre janela - if"));
  if (candidato) {
    GravaLogInicio(QStringLiteral("3.4. Função abre janela = mostrando"));
    if (candidato->isMinimized()) candidato->showNormal();
    candidato->show();
    area->setActiveSubWindow(candidato);
    return candidato->widget();
  }
  GravaLogInicio(QStringLiteral("3.5. Função abre janela - criando"));
  QWidget* form = cria ? cria() : nullptr;
  if (!form) return nullptr;
  GravaLogInicio(QStringLiteral("3.6. Função abre janela - Auditoria"));
  Audita(form->windowTitle());
  GravaLogInicio(QStringLiteral("3.7. Função abre janela - mostrando"));
  if (area) {
    // The form frees itself when its window closes.
    form->setAttribute(Qt::WA_DeleteOnClose);
    const bool dimensionado = form->testAttribute(Qt::WA_Resized);
    const QSize tamanho = form->size();
    QMdiSubWindow* sub = area->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A form that closes itself takes its frame with it; queued, so that a frame already
    // going (its own close deletes the form) is not closed again.
    QObject::connect(form, &QObject::destroyed, sub, &QWidget::close, Qt::QueuedConnection);
    sub->show();
    // The workspace lays the frame around the form's size hint as it shows it: a form that
    // chose its size keeps it, within the workspace.
    if (dimensionado) {
      const QSize moldura = sub->size() - sub->widget()->size();
      const QSize espaco = area->viewport()->size();
      sub->resize((tamanho + moldura).boundedTo(espaco));
      // placed for the smaller frame: moved back inside when it now reaches past the edge
      sub->move(std::max(0, std::min(sub->x(), espaco.width() - sub->width())),
                std::max(0, std::min(sub->y(), espaco.height() - sub->height())));
    }
    area->setActiveSubWindow(sub);
  } else {
    form->show();
  }
  return form;
}

void DefineGravaAuditoria(TGravaAuditoria gravador) {
  Gravador() = std::move(gravador);
}

void Audita(const QString& texto) {
  if (AuditoriaAtiva && Gravador()) Gravador()(UsuarioAtual, texto);
}

// ---- Permissions -------------------------------------------------------------------------

void LiberaAcesso() {
  Acesso() = {};
}

void FechaAcesso() {
  Acesso() = {TEstadoAcesso::Fechado, {}};
}

void RestringeAcesso(const QStringList& permitidos) {
  InstalaPermissaoDialogos();
  TAcesso acesso{TEstadoAcesso::Restrito, {}};
  const QSet<QString> permitido(permitidos.cbegin(), permitidos.cend());
  // alcancavel[n]: every item above level n is permitted.
  QList<bool> alcancavel{true};
  bool janelas = false;  // inside the window menu, which no permission touches
  for (const TItemMenu& item : ItensMenuPrincipal()) {
    alcancavel.resize(item.nivel + 1);
    if (item.nivel == 0) janelas = item.nome == QLatin1String("mnuJanelas");
    const bool este = janelas || (alcancavel.last() && permitido.contains(item.nome));
    if (este && !item.nome.isEmpty()) acesso.alcancaveis.insert(item.nome);
    alcancavel.append(item.Separador() ? alcancavel.last() : este);
  }
  Acesso() = std::move(acesso);
}

bool ItemAlcancavel(const QString& nome) {
  switch (Acesso().estado) {
    case TEstadoAcesso::Livre:
      return true;
    case TEstadoAcesso::Fechado:
      return false;
    case TEstadoAcesso::Restrito:
      return Acesso().alcancaveis.contains(nome);
  }
  return false;
}

QStringList ItensDaJanela(const QString& classe) {
  QStringList itens;
  if (classe.isEmpty()) return itens;
  const QString janela = JanelaDoDialogo(classe);
  for (const TItemMenu& item : ItensMenuPrincipal())
    if (!item.nome.isEmpty() && (item.classe == classe || item.classe == janela))
      itens << item.nome;
  return itens;
}

QStringList ClassesDaJanela(const QObject& janela) {
  QStringList classes;
  // A form without Q_OBJECT answers its base's meta-object: its own name is its C++ type's.
  int estado = 0;
  const std::unique_ptr<char, void (*)(void*)> tipo(
      abi::__cxa_demangle(typeid(janela).name(), nullptr, nullptr, &estado), std::free);
  if (estado == 0 && tipo) {
    QString nome = QString::fromLatin1(tipo.get());
    nome = nome.mid(nome.lastIndexOf(QLatin1String("::")) + 1).remove(QLatin1Char(':'));
    classes << nome;
  }
  for (const QMetaObject* m = janela.metaObject(); m; m = m->superClass()) {
    const QString nome = QString::fromLatin1(m->className());
    if (!classes.contains(nome)) classes << nome;
  }
  return classes;
}

QString MensagemSemPermissao(const QString& nomeItem) {
  const TItemMenu* item = ItemMenuPrincipal(nomeItem);
  const QString caption = item ? QString(item->caption).remove(QLatin1Char('&')).trimmed() : nomeItem;
  return QStringLiteral("Usuário sem permissão de acesso a \"%1\". Solicite a permissão ao "
                        "administrador do sistema.")
      .arg(caption);
}

bool JanelaPermitida(const QStringList& classes) {
  // Free: no user logged in. Closed: the start-up before the permissions were read, whose own
  // windows are not the menu's.
  if (Acesso().estado != TEstadoAcesso::Restrito) return true;
  QStringList itens;
  for (const QString& c : classes)
    for (const QString& i : ItensDaJanela(c))
      if (!itens.contains(i)) itens << i;
  if (itens.isEmpty()) return true;
  for (const QString& i : itens)
    if (ItemAlcancavel(i)) return true;
  GravaLogInicio(QStringLiteral("Janela negada: ") + classes.value(0));
  platform::ui::MessageBox(MensagemSemPermissao(itens.first()), QStringLiteral("Atenção !"),
                           platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
  return false;
}

int AplicaPermissoesItens(QMenuBar* bar, const QStringList& permitidos) {
  int visiveis = 0;
  const QList<QAction*> topo = bar->actions();
  for (int i = 0; i < topo.size(); ++i) {
    // The window menu, next to last, is never touched: it must stay usable whatever the
    // permissions say.
    if (i == topo.size() - 2) continue;
    visiveis += AplicaItem(topo[i], permitidos, true);
  }
  return visiveis;
}

bool LePermissoes(const QString& login, const QString& pasta, QStringList& nomes) {
  nomes.clear();
  try {
    QString codigo;
    {
      dbe::TTable ctus;
      ctus.SetDatabaseName(pasta);
      ctus.SetTableName(NomeTabelaNaPasta(pasta, QStringLiteral("CTUS.DBF")));
      ctus.Open();
      if (!LocalizaLogin(ctus, login)) return true;
      codigo = ctus.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
    }
    dbe::TTable ctua;
    ctua.SetDatabaseName(pasta);
    ctua.SetTableName(NomeTabelaNaPasta(pasta, QStringLiteral("CTUA.DBF")));
    ctua.Open();
    for (ctua.First(); !ctua.Eof(); ctua.Next())
      if (ctua.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed() == codigo)
        nomes.append(ctua.FieldByName(QStringLiteral("NOME"))->AsString().trimmed());
    ctua.Close();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool PodeDesabilitarSenhas() {
  if (UsuarioAtual.isEmpty()) return true;
  QStringList permitidos;
  if (!LePermissoes(LoginDoUsuario(UsuarioAtual), DiretorioUsuarios, permitidos)) return false;
  return permitidos.contains(QStringLiteral("mnuPwsUsers")) &&
         permitidos.contains(QStringLiteral("mnuPwsPermissoes"));
}

bool AplicaPermissoesMenu(QMenuBar* bar, const QString& login, const QString& pasta,
                          bool* encerra) {
  if (encerra) *encerra = false;
  if (login.isEmpty()) {
    LiberaAcesso();
    return false;
  }
  // Whatever happens below, nothing runs until the permissions were read.
  FechaAcesso();
  if (!ExisteTabela(pasta + QStringLiteral("/CTUA.DBF"))) return false;
  QStringList permitidos;
  if (!LePermissoes(login, pasta, permitidos)) {
    platform::ui::MessageBox(
        QStringLiteral("Problemas encontrados nos dados de usuários ao efetuar login no sistema. "
                       "Clique em OK e tente abrir o sistema novamente."),
        QStringLiteral("Atenção !"), platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
    EncerraPrograma(encerra);
    return true;
  }
  RestringeAcesso(permitidos);
  if (AplicaPermissoesItens(bar, permitidos) == 0) {
    FechaAcesso();
    platform::ui::MessageBox(
        QStringLiteral("Usuário com permissão de acesso negada em todos os módulos. O sistema não "
                       "poderá ser aberto. É necessário acessá-lo com uma senha administrativa "
                       "para delegar novamente permissões de acesso a este usuário."),
        QStringLiteral("Atenção !"), platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
    EncerraPrograma(encerra);
  }
  return true;
}
