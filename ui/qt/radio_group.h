#pragma once
// A group of radio buttons under one caption, arranged in columns that are
// filled top to bottom; the chosen item is its index (-1 for none).
#include <QButtonGroup>
#include <QGroupBox>
#include <QList>
#include <QRadioButton>
#include <QStringList>

namespace vsk::ui {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent);

    int ItemIndex() const;
    void SetItemIndex(int index);  // -1 clears the choice
    int Columns() const { return columns_; }
    const QList<QRadioButton*>& Buttons() const { return buttons_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ArrangeButtons();
    void UpdateTabStop();

    QButtonGroup group_;
    QList<QRadioButton*> buttons_;
    int columns_;
};

}  // namespace vsk::ui
