/*
 * Chooses and switches the interface language by loading translators from resource files with the
 * Stompset_ and qtbase_ prefixes. chooseStartLanguage must run first: it creates both translators,
 * and switchLanguage and useLanguage reuse them. The saved language key picks "ru", "en" or the
 * system locale, and the menu checks and languageRussian follow that choice. useLanguage saves the
 * new choice, swaps the translators, then refreshes the headers, the filter column and the column
 * captions.
 */
#include "app/mainwindow.h"

#include "app/app_settings.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

namespace {

const QString appTranslationPrefix = QStringLiteral(":/translations/Stompset_");
const QString qtTranslationPrefix = QStringLiteral(":/translations/qtbase_");

} // namespace

void MainWindow::chooseStartLanguage(const QSettings& settings) {
    ui->actionRussian->setChecked(false);
    ui->actionEnglish->setChecked(false);
    const QString language =
        settings.value(AppSettings::keyLanguage, QStringLiteral("system")).toString();
    QString locale;
    if (language == QLatin1String("Russian")) {
        ui->actionRussian->setChecked(true);
        locale = QStringLiteral("ru");
        languageRussian = 1;
    } else if (language == QLatin1String("English")) {
        ui->actionEnglish->setChecked(true);
        locale = QStringLiteral("en");
        languageRussian = 0;
    } else {
        locale = QLocale::system().name();
        // Only the exact name ru_RU sets languageRussian, though other Russian locales can still
        // load the ru translation.
        languageRussian = locale == QLatin1String("ru_RU") ? 1 : 0;
    }
    // A full name such as ru_RU finds the "ru" file through the loader's fallback.
    appTranslator = new QTranslator(this);
    appTranslator->load(appTranslationPrefix + locale);
    QApplication::installTranslator(appTranslator);
    qtTranslator = new QTranslator(this);
    qtTranslator->load(qtTranslationPrefix + locale);
    QApplication::installTranslator(qtTranslator);
    ui->retranslateUi(this);
}

void MainWindow::switchLanguage(const QString& locale) {
    // Each translator is removed, reloaded and installed again, so the application sees the change
    // after the new file is in place.
    QApplication::removeTranslator(appTranslator);
    appTranslator->load(appTranslationPrefix + locale);
    QApplication::installTranslator(appTranslator);
    QApplication::removeTranslator(qtTranslator);
    qtTranslator->load(qtTranslationPrefix + locale);
    QApplication::installTranslator(qtTranslator);
    ui->retranslateUi(this);
    // retranslateUi does not reach the model's headers, so they are retranslated here; the filter
    // column is then refitted, since the new text may be wider.
    effectsModel->retranslateHeaders();
    fitFilterColumn();
}

void MainWindow::useLanguage(bool russian) {
    ui->actionRussian->setChecked(russian);
    ui->actionEnglish->setChecked(!russian);
    {
        QSettings settings(AppSettings::fileName, QSettings::IniFormat);
        settings.beginGroup(AppSettings::groupOptions);
        settings.setValue(AppSettings::keyLanguage,
                          russian ? QStringLiteral("Russian") : QStringLiteral("English"));
        settings.endGroup();
    }
    languageRussian = russian ? 1 : 0;
    effectsModel->setRussianDescriptions(russian);
    switchLanguage(russian ? QStringLiteral("ru") : QStringLiteral("en"));
    // The column captions come from tr, so they are set again once the new translators are
    // installed.
    applyColumnOptions();
}

void MainWindow::on_actionRussian_triggered() {
    useLanguage(true);
}

void MainWindow::on_actionEnglish_triggered() {
    useLanguage(false);
}
