#pragma once

#include "form.h"

// Complete types: the published components are properties.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

// The About window: title, version, the maker's web address and the version history. Created
// hidden at start-up and shown modally from the calendar window's "?"; the same object serves
// every opening. Its layout is the resource TFRMABOUT.
class TFrmAbout : public Forms::TForm
{
    Q_OBJECT
    Q_PROPERTY(QPushButton* Button1 MEMBER Button1)
    Q_PROPERTY(QLabel* Label1 MEMBER Label1)
    Q_PROPERTY(QLabel* Label2 MEMBER Label2)
    Q_PROPERTY(QLabel* Label3 MEMBER Label3)
    Q_PROPERTY(QPlainTextEdit* Memo1 MEMBER Memo1)

public:
    // Use Forms::CreateForm<TFrmAbout>() or TApplication::CreateForm.
    TFrmAbout() = default;

    QPushButton* Button1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

private Q_SLOTS:
    void Button1Click();
    void Label3Click();
};

extern TFrmAbout* FrmAbout;
