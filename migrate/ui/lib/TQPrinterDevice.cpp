/*
 * Adapts a QPrinter to the TPrinterDevice interface that PrintString uses, with all geometry in
 * the printer's device pixels. One QPainter, held by the device, draws the job from BeginDoc until
 * EndDoc or Abort. The nested canvas keeps the current font and shares that painter, so a font set
 * before BeginDoc is kept and applied when the job starts.
 */
#include "TQPrinterDevice.h"

#include "EPrinter.h"
#include "TPrinterCanvas.h"

#include <QFile>
#include <QFontMetrics>
#include <QPrinter>

class TQPrinterDevice::TCanvas : public TPrinterCanvas
{
public:
    TCanvas(QPrinter& Printer, QPainter& Painter) : FPrinter(Printer), FPainter(Painter) {}

    void SetFont(const QFont& Font) override
    {
        FFont = Font;
        // Before BeginDoc only the stored font changes; BeginDoc hands it to the painter once the
        // painter is active.
        if (FPainter.isActive())
            FPainter.setFont(Font);
    }

    QFont Font() const override { return FFont; }

    int TextHeight(const QString& Text) const override { return Metrics().size(Qt::TextSingleLine, Text).height(); }

    int TextWidth(const QString& Text) const override { return Metrics().size(Qt::TextSingleLine, Text).width(); }

    void TextOut(int X, int Y, const QString& Text) override
    {
        if (!FPainter.isActive())
            return;
        FPainter.setFont(FFont);
        // drawText places text by its baseline, so the ascent is added to make Y the top of the
        // line, which is how PrintString lays out its lines.
        FPainter.drawText(QPointF(X, Y + Metrics().ascent()), Text);
    }

    QPainter* Painter() override { return &FPainter; }

private:
    // Measured for the printer, not the screen: the font's pixels scale with its resolution.
    QFontMetrics Metrics() const { return QFontMetrics(FFont, &FPrinter); }

    QPrinter& FPrinter;
    QPainter& FPainter;
    QFont FFont;
};

// The canvas holds references to the printer and to this device's painter, so it is only valid
// while the device lives.
TQPrinterDevice::TQPrinterDevice(QPrinter& Printer)
    : FPrinter(Printer), FCanvas(std::make_unique<TCanvas>(Printer, FPainter))
{
}

TQPrinterDevice::~TQPrinterDevice()
{
    if (FPainter.isActive())
        FPainter.end();
}

int TQPrinterDevice::DpiX() const
{
    return FPrinter.resolution();
}

int TQPrinterDevice::DpiY() const
{
    return FPrinter.resolution();
}

QSize TQPrinterDevice::PhysicalSize() const
{
    return FPrinter.paperRect(QPrinter::DevicePixel).toRect().size();
}

QPoint TQPrinterDevice::PrintableOffset() const
{
    // The offset of the printable area from the paper's corner; for example, a page rectangle at
    // (50,60) on paper at (0,0) gives (50,60).
    return (FPrinter.pageRect(QPrinter::DevicePixel).topLeft() - FPrinter.paperRect(QPrinter::DevicePixel).topLeft())
        .toPoint();
}

QSize TQPrinterDevice::PageSize() const
{
    return FPrinter.pageRect(QPrinter::DevicePixel).toRect().size();
}

void TQPrinterDevice::BeginDoc()
{
    // A second BeginDoc during a running job raises EPrinter instead of restarting the painter.
    if (FPainter.isActive())
        throw EPrinter(QStringLiteral("Printing in progress"));
    if (!FPainter.begin(&FPrinter))
        throw EPrinter(QStringLiteral("The print job could not be started on the printer \"%1\".")
                           .arg(FPrinter.outputFormat() == QPrinter::PdfFormat ? FPrinter.outputFileName()
                                                                               : FPrinter.printerName()));
    FPainter.setFont(FCanvas->Font());
}

void TQPrinterDevice::NewPage()
{
    if (!FPainter.isActive())
        throw EPrinter(QStringLiteral("Printer is not currently printing"));
    if (!FPrinter.newPage())
        throw EPrinter(QStringLiteral("The printer could not start a new page."));
}

void TQPrinterDevice::EndDoc()
{
    if (FPainter.isActive())
        FPainter.end();
}

void TQPrinterDevice::Abort()
{
    if (!FPainter.isActive())
        return;
    const bool aborted = FPrinter.abort();
    // The painter is ended whether or not abort succeeded, so the device is ready for a new
    // BeginDoc.
    FPainter.end();
    // When abort fails on PDF output, the partly written file is removed so that no incomplete
    // document is left behind.
    if (!aborted && FPrinter.outputFormat() == QPrinter::PdfFormat && !FPrinter.outputFileName().isEmpty())
        QFile::remove(FPrinter.outputFileName());
}

TPrinterCanvas& TQPrinterDevice::Canvas()
{
    return *FCanvas;
}
