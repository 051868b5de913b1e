#pragma once

#include <QWidget>

// A container with a raised outer and a lowered inner bevel.
class TPanel : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TPanel)

public:
    explicit TPanel(QWidget* Parent = nullptr);

    // Both bevels together: how far inside its edges the panel's area starts.
    static constexpr int BevelWidth() { return 2 * OneBevelWidth; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    static constexpr int OneBevelWidth = 1;
};
