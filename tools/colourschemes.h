#pragma once

// Colour schemes that desktop users run the program under, for the window's
// pictures and the tests that read it on screen.

#include <QColor>
#include <QPalette>

// KDE's Breeze Dark, as a kdeglobals colour scheme gives it to Qt programs.
inline QPalette BreezeDarkPalette()
{
    const QColor Window(49, 54, 59), View(35, 38, 41), Button(49, 54, 59);
    const QColor Foreground(239, 240, 241), Inactive(127, 140, 141);
    QPalette Palette(Button, Window);
    Palette.setColor(QPalette::WindowText, Foreground);
    Palette.setColor(QPalette::Base, View);
    Palette.setColor(QPalette::AlternateBase, Window);
    Palette.setColor(QPalette::Text, Foreground);
    Palette.setColor(QPalette::ButtonText, Foreground);
    Palette.setColor(QPalette::BrightText, Qt::white);
    Palette.setColor(QPalette::PlaceholderText, Inactive);
    Palette.setColor(QPalette::Highlight, QColor(61, 174, 233));
    Palette.setColor(QPalette::HighlightedText, Foreground);
    Palette.setColor(QPalette::Light, QColor(64, 70, 76));
    Palette.setColor(QPalette::Midlight, QColor(56, 62, 68));
    Palette.setColor(QPalette::Mid, QColor(36, 40, 44));
    Palette.setColor(QPalette::Dark, QColor(24, 27, 29));
    Palette.setColor(QPalette::Shadow, QColor(15, 16, 17));
    Palette.setColor(QPalette::Disabled, QPalette::WindowText, Inactive);
    Palette.setColor(QPalette::Disabled, QPalette::Text, Inactive);
    Palette.setColor(QPalette::Disabled, QPalette::ButtonText, Inactive);
    return Palette;
}

// White and yellow on black, as high-contrast desktop themes draw.
inline QPalette HighContrastPalette()
{
    QPalette Palette(Qt::black, Qt::black);
    Palette.setColor(QPalette::WindowText, Qt::white);
    Palette.setColor(QPalette::Base, Qt::black);
    Palette.setColor(QPalette::AlternateBase, Qt::black);
    Palette.setColor(QPalette::Text, Qt::white);
    Palette.setColor(QPalette::ButtonText, Qt::yellow);
    Palette.setColor(QPalette::BrightText, Qt::white);
    Palette.setColor(QPalette::PlaceholderText, Qt::lightGray);
    Palette.setColor(QPalette::Highlight, Qt::cyan);
    Palette.setColor(QPalette::HighlightedText, Qt::black);
    Palette.setColor(QPalette::Light, Qt::white);
    Palette.setColor(QPalette::Midlight, Qt::lightGray);
    Palette.setColor(QPalette::Mid, Qt::gray);
    Palette.setColor(QPalette::Dark, Qt::gray);
    Palette.setColor(QPalette::Shadow, Qt::white);
    return Palette;
}
