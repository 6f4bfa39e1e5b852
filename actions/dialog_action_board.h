#pragma once
// The action board: a row of type buttons, the items of the chosen type page by page, and the item
// under the mouse framed with its preview, name and price. Pressing an item hands it on with a filled
// record; the manager decides what follows.

#include "actions/action_catalogue.h"
#include "protocol/action_records.h"

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;

namespace tavlero {

class CActionSkin;

class CDialogActionBoard final : public QWidget {
public:
    using Chosen = std::function<void(const ActionItem&, const MagicActionRecord&)>;

    // The geometry of the item grid.
    struct CActionBoard {
        static constexpr int kGapX = 15;
        static constexpr int kGapY = 14;
        QSize cell{40, 40};
        QRect grid; // the area the cells fill
        int columns = 1;
        int rows = 1;
        int PerPage() const { return columns * rows; }
        QRect Cell(int index) const; // index within the page
        int At(QPoint p) const;      // -1 outside every cell
    };

    // The least size that still holds the type buttons, a row of items and the page buttons.
    static constexpr QSize kLeastSize{200, 150};

    CDialogActionBoard(QWidget* owner, const ActionCatalogue& catalogue, const CActionSkin& skin,
                       std::uint32_t receiverId, std::uint32_t myId, Chosen chosen);
    // The catalogue's board size, at least the least size.
    static QSize SizeFor(const ActionCatalogue& catalogue) {
        return catalogue.boardSize.expandedTo(kLeastSize);
    }

    int TypeCount() const { return static_cast<int>(m_catalogue.types.size()); }
    int CurrentType() const { return m_type; }
    void ChooseType(int type);
    // The items offered on the current type (the receiver's filter applied), and the page shown.
    const std::vector<const ActionItem*>& Offered() const { return m_offered; }
    int Page() const { return m_page; }
    int PageCount() const;
    QString PageText() const;
    void NextPage();
    void PreviousPage();
    const CActionBoard& Grid() const { return m_grid; }
    QRect TypeButtonRect(int type) const;
    int Hovered() const { return m_hover; }
    // As a press on the item shown at that place of the page.
    void PressItem(int indexOnPage);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Offer();
    void Place();
    int BottomStrip() const;

    const ActionCatalogue& m_catalogue;
    const CActionSkin& m_skin;
    std::uint32_t m_receiverId;
    std::uint32_t m_myId;
    Chosen m_chosen;
    CActionBoard m_grid;
    int m_type = 0;
    int m_page = 0;
    int m_hover = -1;
    std::vector<const ActionItem*> m_offered;
    std::vector<QImage> m_previews; // of m_catalogue.items, by place
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
};

} // namespace tavlero
