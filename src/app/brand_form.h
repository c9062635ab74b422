#pragma once

#include "app/brand_layouts.h"
#include "platform/controls/TDBNavigator.h"
#include "platform/forms/TForm.h"
#include "platform/forms/data_error_box.h"

#include <memory>

namespace brovix::data {
class TADODataSet;
class TDataSource;
} // namespace brovix::data

namespace brovix::platform {
class TDBText;
class THyperLink;
class TWebBrowser;
} // namespace brovix::platform

/// What the five brand windows share, handlers included: a small
/// stay-on-top window that browses one brand table, one record at a time,
/// built from its layout.
/// The table's records carry complete addresses, so the window composes
/// none: its link and navigator hand the stored text on unchanged.
///
/// Each window opens its data set once it has been built (a failure is
/// reported in an error box and leaves the data set closed). The window stays hidden
/// until shown; closing it only hides it.
class TBrandForm : public brovix::platform::TForm {
    Q_OBJECT

public:
    ~TBrandForm() override;

    using TNavigateBtn = brovix::platform::TNavigateBtn;

    brovix::data::TADODataSet* ADODataSet1;
    brovix::data::TDataSource* DataSource1;
    brovix::platform::THyperLink* HyperLink1;
    brovix::platform::TWebBrowser* WebBrowser1;
    brovix::platform::TDBNavigator* DBNavigator1;

    [[nodiscard]] const brovix::app::BrandLayout& Layout() const { return m_layout; }
    /// The never-visible value fields the handlers read the addresses through.
    [[nodiscard]] brovix::platform::TDBText& ProductLinkControl() const { return *m_productLink; }
    [[nodiscard]] brovix::platform::TDBText& PhotoUrlControl() const { return *m_photoUrl; }

    /// The more-info link's click, before the link opens its target: the
    /// current record's product link becomes the link's target and the
    /// photo view is told to load its photo URL, both as stored. Throws
    /// data::DataError when the data set is closed: there is no record.
    void HyperLink1Click(QObject* Sender);
    /// The record navigator's click, after its move: the photo view is told
    /// to load the now current record's photo URL.
    void DBNavigator1Click(QObject* Sender, TNavigateBtn Button);

protected:
    /// Builds the window with its data set set up and every control bound
    /// and attached; the data set is not opened yet.
    explicit TBrandForm(const brovix::app::BrandLayout& layout);

private:
    const brovix::app::BrandLayout& m_layout;
    brovix::platform::DataErrorBox m_dataErrors;
    std::unique_ptr<brovix::data::TADODataSet> m_dataSet;
    std::unique_ptr<brovix::data::TDataSource> m_dataSource;
    brovix::platform::TDBText* m_productLink = nullptr;
    brovix::platform::TDBText* m_photoUrl = nullptr;
};
