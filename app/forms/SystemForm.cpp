#include "app/forms/SystemForm.h"

#include "app/config/ConfigurationValues.h"
#include "app/config/ProfileAccess.h"
#include "app/config/ProfileKeys.h"
#include "app/data/TableLayouts.h"
#include "app/forms/FieldExit.h"
#include "app/forms/FormActivation.h"
#include "app/forms/FormChrome.h"
#include "app/forms/KeyPreview.h"
#include "app/forms/LookupKeyRule.h"
#include "app/forms/WindowRegistry.h"
#include "app/help/HelpTopics.h"
#include "platform/db/ApplicationErrorBox.h"
#include "platform/db/TApolloEnv.h"
#include "platform/db/TField.h"
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"
#include "ui_SystemForm.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QCompleter>
#include <QMenuBar>

using namespace tellwave;

namespace
{

constexpr int ClientWidth = 545;
constexpr int ClientHeight = 345;
constexpr int ModelListRows = 5;
constexpr int ModelColumnWidth = 40;

// Letters the operator types into the edit become upper case; text put in by code stays as it is.
void forceUpperCase(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &typed) {
        QString upper = typed;
        for (QChar &c : upper)
            c = c.toUpper();
        if (upper == typed)
            return;
        const int caret = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(caret);
    });
}

} // namespace

TSystemForm::TSystemForm(WindowContext &context, QWidget *parent)
    : QMainWindow(parent), ModemLookT(*context.env), context_(context), ui_(new Ui::TSystemForm),
      ModemLookApollo(&ModemLookS), activation_(*this, [this] { FormActivate(); })
{
    ui_->setupUi(this);
    ApplyFormChrome(*this, {QSize(ClientWidth, ClientHeight)});
    // Coming back from a modal box or another program keeps the edits.
    context_.systemForm = this;

    const data::TableLayout &modems = data::layoutOf(data::TableId::Modems);
    ModemLookT.setTableName(QLatin1String(modems.tableFile));
    ModemLookT.setIndexName(QLatin1String(data::TagName::ModemsByName));
    ModemLookS.setDataSet(&ModemLookT);
    db::TField *modelField = ModemLookT.fieldByName(QLatin1String(data::FieldName::MODEMS));
    modelField->setDisplayLabel(QStringLiteral("MODEMS"));
    modelField->setDisplayWidth(ModelColumnWidth);

    db::TwwDBLookupCombo *modelBox = ui_->DModemModel;
    modelBox->setLookupTable(&ModemLookT);
    modelBox->setLookupField(QLatin1String(data::FieldName::MODEMS));
    modelBox->setListOnly(true);
    modelBox->setDropDownCount(ModelListRows);
    // The list is as wide as the model names, also where the box is narrower.
    const int listWidth = modelBox->fontMetrics().averageCharWidth() * ModelColumnWidth;
    modelBox->view()->setMinimumWidth(listWidth);
    modelBox->completer()->popup()->setMinimumWidth(listWidth);
    modelBox->setKeyPressHandler([this](QChar &key) { DModemModelKeyPress(key); });
    // Reached with the mouse only: Tab and Enter pass it by.
    modelBox->setFocusPolicy(Qt::ClickFocus);
    modelBox->lineEdit()->setFocusPolicy(Qt::ClickFocus);
    // Queued: the list closes before the box takes the chosen model.
    connect(modelBox, &db::TwwDBLookupCombo::closeUp, this, &TSystemForm::DModemModelCloseUp,
            Qt::QueuedConnection);

    for (QLineEdit *edit : {ui_->outsideline, ui_->DeliveryRetries, ui_->DirectMesgDelay})
        forceUpperCase(edit);

    // The "&Save" and "E&xit" buttons show their letters, but Alt+S and Alt+X belong to the menu.
    ui_->BitBtn1->setShortcut(QKeySequence());
    ui_->BitBtn2->setShortcut(QKeySequence());
    connect(ui_->BitBtn1, &QPushButton::clicked, this, &TSystemForm::BitBtn1Click);
    connect(ui_->BitBtn2, &QPushButton::clicked, this, &TSystemForm::closeByOperator);
    connect(ui_->SaveConfiguration1, &QAction::triggered, this,
            &TSystemForm::SaveConfiguration1Click);
    connect(ui_->ModemInitialization1, &QAction::triggered, this,
            &TSystemForm::ModemInitialization1Click);
    connect(ui_->Help1, &QAction::triggered, this, &TSystemForm::Help1Click);
    connect(ui_->Exit1, &QAction::triggered, this, &TSystemForm::Exit1Click);

    InstallKeyPreview(*this, [this](QChar key) { return FormKeyPress(key); });
    for (QWidget *field : {ui_->DeliveryRetries, ui_->DirectMesgDelay})
        field->installEventFilter(this);

    FormCreate();
}

TSystemForm::~TSystemForm()
{
    if (context_.systemForm == this)
        context_.systemForm = nullptr;
    delete ui_;
}

QWidget *TSystemForm::modemWindow() const
{
    return context_.windows != nullptr ? context_.windows->window(QStringLiteral("TModInitForm"))
                                       : nullptr;
}

std::array<QLineEdit *, 15> TSystemForm::heldEdits() const
{
    // In the order of config::ConfigurationWindowKeys.
    return {ui_->comport->lineEdit(),
            ui_->ModemModel,
            ui_->ModemInit,
            ui_->outsideline,
            ui_->yourname,
            ui_->compname,
            ui_->Address1,
            ui_->Address2,
            ui_->CityState,
            ui_->zipcode,
            ui_->office_tel,
            ui_->fax_tel,
            ui_->DeliveryRetries,
            ui_->DirectMesgDelay,
            nullptr};
}

QString TSystemForm::comPort() const
{
    return ui_->comport->currentText();
}
QString TSystemForm::modemModel() const
{
    return ui_->ModemModel->text();
}
QString TSystemForm::modemInit() const
{
    return ui_->ModemInit->text();
}
QString TSystemForm::outsideLine() const
{
    return ui_->outsideline->text();
}
QString TSystemForm::deliveryRetries() const
{
    return ui_->DeliveryRetries->text();
}
QString TSystemForm::directMesgDelay() const
{
    return ui_->DirectMesgDelay->text();
}
bool TSystemForm::pulseDial() const
{
    return ui_->PulseDial->isChecked();
}
QString TSystemForm::yourName() const
{
    return ui_->yourname->text();
}
QString TSystemForm::companyName() const
{
    return ui_->compname->text();
}

void TSystemForm::setComPort(const QString &port)
{
    ui_->comport->setEditText(port);
}

void TSystemForm::setModemInit(const QString &initString)
{
    ui_->ModemInit->setText(initString);
}

void TSystemForm::ReadPagerIni()
{
    const auto edits = heldEdits();
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const QString value = config::readProfileKey(config::ConfigurationWindowKeys[i]);
        if (edits[i] != nullptr)
            edits[i]->setText(value);
        else
            ui_->PulseDial->setChecked(config::pulseDialFromText(value));
    }
}

bool TSystemForm::SavePagerIni()
{
    const auto edits = heldEdits();
    std::vector<KeyValue> values;
    for (std::size_t i = 0; i < edits.size(); ++i)
        values.push_back({config::ConfigurationWindowKeys[i],
                          edits[i] != nullptr
                              ? edits[i]->text()
                              : config::pulseDialText(ui_->PulseDial->isChecked())});
    return writeInOrder(values);
}

bool TSystemForm::SaveModemModel()
{
    return writeInOrder(
        {{config::Key::ModemModel, modemModel()}, {config::Key::ModemInitString, modemInit()}});
}

bool TSystemForm::writeInOrder(const std::vector<KeyValue> &values)
{
    for (const auto &[key, value] : values) {
        const auto written = config::writeProfileKey(key, value);
        if (!written) {
            db::ApplicationErrorBox{*context_.boxes}(written.message);
            return false;
        }
    }
    return true;
}

bool TSystemForm::positionOnModel(const QString &name)
{
    if (!ModemLookT.isActive())
        return false;
    const db::TField *model = ModemLookT.findField(QLatin1String(data::FieldName::MODEMS));
    if (model == nullptr)
        return false;
    // The record the list put current comes first, so a name listed twice keeps the one picked.
    if (!ModemLookT.eof() && !ModemLookT.isEmpty() && model->asString() == name)
        return true;
    // The tag matches a shorter key as a prefix; only the exact name counts.
    return ModemLookApollo.seek(name) != 0 && model->asString() == name;
}

void TSystemForm::FormCreate()
{
    ReadPagerIni();
}

void TSystemForm::FormActivate()
{
    ReadPagerIni();
    if (ModemLookT.open() && ModemLookT.refresh())
        positionOnModel(modemModel());
    // The box shows the configured model, also one the table does not list.
    ui_->DModemModel->setText(modemModel());
}

bool TSystemForm::FormClose()
{
    if (!SavePagerIni())
        return false;
    ModemLookT.close();
    return true;
}

void TSystemForm::closeByOperator()
{
    operatorCloses_ = true;
    close();
    operatorCloses_ = false;
}

void TSystemForm::BitBtn1Click()
{
    // A refused save has been reported once; closing would report it again and lose the edits.
    if (SavePagerIni())
        closeByOperator();
}

void TSystemForm::SaveConfiguration1Click()
{
    SavePagerIni();
}

void TSystemForm::ModemInitialization1Click()
{
    // Created on first use and kept, like every window the registry opens.
    context_.windows->open(QStringLiteral("TModInitForm"));
}

void TSystemForm::Help1Click()
{
    context_.help->showTopic(QString(helptopic::SystemSetup));
}

void TSystemForm::Exit1Click()
{
    closeByOperator();
}

bool TSystemForm::FormKeyPress(QChar key)
{
    return EnterAsTab(*this, key);
}

void TSystemForm::DModemModelCloseUp()
{
    if (!positionOnModel(ui_->DModemModel->text())) {
        // No listed model stands in the box: the configuration stays as it is.
        ui_->DModemModel->setText(modemModel());
        return;
    }
    ui_->ModemModel->setText(
        ModemLookT.findField(QLatin1String(data::FieldName::MODEMS))->asString());
    ui_->ModemInit->setText(
        ModemLookT.findField(QLatin1String(data::FieldName::INITSTR))->asString());
    SaveModemModel();
}

void TSystemForm::DModemModelKeyPress(QChar &key)
{
    db::TwwDBLookupCombo *box = ui_->DModemModel;
    key = LookupKeyRule(box->text().isEmpty(), box->hasSelectedText(), key);
}

void TSystemForm::DeliveryRetriesExit()
{
    const QString kept = config::deliveryRetriesOnExit(ui_->DeliveryRetries->text());
    if (kept != ui_->DeliveryRetries->text())
        ui_->DeliveryRetries->setText(kept);
}

void TSystemForm::DirectMesgDelayExit()
{
    const QString kept = config::directMesgDelayOnExit(ui_->DirectMesgDelay->text());
    if (kept != ui_->DirectMesgDelay->text())
        ui_->DirectMesgDelay->setText(kept);
}

bool TSystemForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut &&
        LeavesForAnotherControl(*static_cast<QFocusEvent *>(event))) {
        if (watched == ui_->DeliveryRetries)
            DeliveryRetriesExit();
        else if (watched == ui_->DirectMesgDelay)
            DirectMesgDelayExit();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TSystemForm::closeEvent(QCloseEvent *event)
{
    // The end of the run closes the window too, but the operator did not: nothing unsaved is
    // written then.
    if (runEnding_) {
        ModemLookT.close();
        event->accept();
        return;
    }
    // The window only hides, and its next activation reloads the file: an operator's close whose
    // save was refused leaves it open, so the edits are not lost.
    const bool byOperator = operatorCloses_ || event->spontaneous();
    if (!FormClose() && byOperator) {
        event->ignore();
        return;
    }
    event->accept();
}
