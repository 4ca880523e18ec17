#include "frm_main.h"

#include "frm_about.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>

TFrmMain* FrmMain = nullptr;

void TFrmMain::FormCreate()
{
    DayTexts.Fill();
    for (int position = 0; position < TDayTexts::Count; ++position)
        ListBoxLeft->addItem(TDayTexts::Label(position));
    // A screen reader speaks a day's number and then its description whenever the selection
    // moves; the label beside the list changing its text is not spoken.
    for (int position = 0; position < TDayTexts::Count; ++position)
        ListBoxLeft->item(position)->setData(Qt::AccessibleDescriptionRole, DayTexts.Text(position));
    LblContent->setText(DayTexts.Text(0));
    ListBoxLeft->clearSelection();
}

void TFrmMain::ListBoxLeftClick()
{
    // The selection, not the current row: the list makes its first row current on getting the
    // focus without selecting anything.
    const QModelIndexList selected = ListBoxLeft->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    LblContent->setText(DayTexts.Text(selected.first().row()));
}

void TFrmMain::Button1Click()
{
    FrmAbout->ShowModal();
}
