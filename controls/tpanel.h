#pragma once

#include <QWidget>

// A container with a raised outer and a lowered inner bevel.
class TPanel : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TPanel)

public:
    explicit TPanel(QWidget* Parent = nullptr);

protected:
    void paintEvent(QPaintEvent* Event) override;
};
