#pragma once

#include "day_texts.h"
#include "form.h"

// Complete types: the published components are properties.
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>

// The calendar window: the days of the month on the left, the chosen day's recommendation on
// the right, and "?" for the About window. Its layout is the resource TFRMMAIN.
class TFrmMain : public Forms::TForm
{
    Q_OBJECT
    Q_PROPERTY(QPushButton* Button1 MEMBER Button1)
    Q_PROPERTY(QLabel* LblContent MEMBER LblContent)
    Q_PROPERTY(QListWidget* ListBoxLeft MEMBER ListBoxLeft)
    Q_PROPERTY(QFrame* Panel1 MEMBER Panel1)
    Q_PROPERTY(QFrame* Panel2 MEMBER Panel2)
    // Panels with a caption are labels with a panel frame.
    Q_PROPERTY(QLabel* Panel3 MEMBER Panel3)
    Q_PROPERTY(QLabel* Panel4 MEMBER Panel4)
    Q_PROPERTY(QFrame* Panel5 MEMBER Panel5)
    Q_PROPERTY(QFrame* Panel6 MEMBER Panel6)
    Q_PROPERTY(QSplitter* Splitter1 MEMBER Splitter1)

public:
    // Use Forms::CreateForm<TFrmMain>() or TApplication::CreateForm.
    TFrmMain() = default;

    QPushButton* Button1 = nullptr;
    QLabel* LblContent = nullptr;
    QListWidget* ListBoxLeft = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Panel3 = nullptr;
    QLabel* Panel4 = nullptr;
    QFrame* Panel5 = nullptr;
    QFrame* Panel6 = nullptr;
    QSplitter* Splitter1 = nullptr;

private Q_SLOTS:
    void FormCreate();
    void ListBoxLeftClick();
    void Button1Click();

private:
    TDayTexts DayTexts;
};

extern TFrmMain* FrmMain;
