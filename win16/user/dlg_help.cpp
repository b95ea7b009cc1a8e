// The help viewer behind WinHelp: a window of our own that shows a help file of our own
// format at its index, at a numbered topic, and follows the links between topics.
//
// The file is UTF-8 text: the first line "KORVAN-HELP 1"; "TITLE text" names the file;
// "TOPIC id title" starts a topic, "CONTEXT n" gives it a number for HELP_CONTEXT and
// "KEYWORDS a, b" words to find it by; the lines after are its text: paragraphs split by
// empty lines, "- " items of a list, "[[id]]" or "[[id|label]]" links. The topic "index"
// is the index; without one the index lists every topic.
//
// Not supported yet: HELP_KEY and HELP_HELPONHELP (both show the index).
#include "../kernel/modules.h"
#include "dialogs_private.h"
#include "win16/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <vector>

namespace win16::user {
namespace {

// One topic as parsed. The id, the first word after TOPIC, is what links and the index refer to;
// lines keeps the text with its markup untouched, since TopicHtml turns it into HTML each time the
// topic is shown.
struct Topic {
    QString id, title, keywords;
    // -1 marks a topic that had no CONTEXT line.
    long context = -1;
    QStringList lines;
};

struct HelpFile {
    QString title;
    std::vector<Topic> topics;
    QString error; // why nothing can be shown
};

// The file as given, else in the folder of shared resources; names ignore case there.
QString FindHelpFile(const QString& name) {
    QStringList folders{QDir::currentPath()};
    if (const std::string share = kernel::ResourceFolder(); !share.empty())
        folders << QString::fromStdString(share);
    const QFileInfo given(name);
    if (given.isAbsolute())
        return given.isFile() ? given.filePath() : QString();
    for (const QString& folder : folders) {
        const QDir dir(folder);
        if (QFileInfo(dir.filePath(name)).isFile())
            return dir.filePath(name);
        for (const QString& entry : dir.entryList(QDir::Files))
            if (entry.compare(given.fileName(), Qt::CaseInsensitive) == 0 && given.path() == ".")
                return dir.filePath(entry);
    }
    return {};
}

// Failures come back inside the result: a non-empty error is the text that ShowIndex puts in place
// of a topic.
HelpFile ReadHelpFile(const QString& name) {
    HelpFile help;
    const QString path = FindHelpFile(name);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        help.error = QString::fromUtf8("ヘルプファイル「%1」が見つかりません。").arg(name);
        return help;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // Trimming drops the '\r' of a file with Windows line ends. An empty file splits into one
    // empty line and is refused here.
    if (lines.isEmpty() || !lines[0].trimmed().startsWith("KORVAN-HELP")) {
        help.error = QString::fromUtf8("「%1」はヘルプファイルとして読めません。").arg(name);
        return help;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        // Comment lines are dropped before any other test, so a line of topic text cannot begin
        // with '#'.
        if (line.startsWith('#'))
            continue;
        if (line.startsWith("TITLE ")) {
            help.title = line.mid(6).trimmed();
        } else if (line.startsWith("TOPIC ")) {
            const QString rest = line.mid(6).trimmed();
            // "TOPIC save Saving a file" has its first blank at 4, giving id "save" and title
            // "Saving a file"; "TOPIC save" has none, and "save" serves as both.
            const qsizetype blank = rest.indexOf(' ');
            Topic t;
            t.id = blank < 0 ? rest : rest.left(blank);
            t.title = blank < 0 ? rest : rest.mid(blank + 1).trimmed();
            help.topics.push_back(t);
        } else if (!help.topics.empty() && line.startsWith("CONTEXT ")) {
            help.topics.back().context = line.mid(8).trimmed().toLong();
        } else if (!help.topics.empty() && line.startsWith("KEYWORDS ")) {
            help.topics.back().keywords = line.mid(9).trimmed();
        } else if (!help.topics.empty()) {
            // Empty lines are kept because TopicHtml ends paragraphs at them. Text before the
            // first TOPIC belongs to no topic and is dropped.
            help.topics.back().lines << line;
        }
    }
    if (help.topics.empty())
        help.error = QString::fromUtf8("「%1」には項目がありません。").arg(name);
    return help;
}

// Turns one run of text into HTML. Escaping comes first, so that a '<' in the text is displayed
// and not read as a tag; it leaves brackets and '|' alone, so the links can still be found
// afterwards.
QString Inline(const QString& text, const HelpFile& help) {
    QString html = text.toHtmlEscaped();
    static const QRegularExpression link(R"(\[\[([^|\]]+)(?:\|([^\]]+))?\]\])");
    QString out;
    qsizetype last = 0;
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out += html.mid(last, m.capturedStart() - last);
        QString label = m.captured(2);
        // A link without a label shows the title of its topic, and if no topic has that id, the id
        // itself. With a topic "save" titled "Saving", "[[save]]" becomes a link to "#save"
        // reading "Saving".
        if (label.isEmpty())
            for (const Topic& t : help.topics)
                if (t.id == m.captured(1))
                    label = t.title;
        out += "<a href=\"#" + m.captured(1) + "\">" + (label.isEmpty() ? m.captured(1) : label) +
               "</a>";
        last = m.capturedEnd();
    }
    return out + html.mid(last);
}

// Works line by line with two pieces of state: the paragraph collected so far and whether a list
// is open. An item flushes the paragraph and other lines close the list, so the two are never
// pending together.
QString TopicHtml(const Topic& t, const HelpFile& help) {
    QString html = "<h2>" + t.title.toHtmlEscaped() + "</h2>";
    bool inList = false;
    QString paragraph;
    auto flush = [&] {
        if (!paragraph.isEmpty())
            html += "<p>" + Inline(paragraph, help) + "</p>";
        paragraph.clear();
    };
    for (const QString& line : t.lines) {
        if (line.startsWith("- ")) {
            // Text standing before the item must be written out first, or it would appear after
            // the list.
            flush();
            if (!inList)
                html += "<ul>";
            inList = true;
            html += "<li>" + Inline(line.mid(2), help) + "</li>";
            continue;
        }
        // An empty line closes the list too, so items with an empty line between them form two
        // lists.
        if (inList)
            html += "</ul>";
        inList = false;
        if (line.trimmed().isEmpty())
            flush();
        else
            paragraph += (paragraph.isEmpty() ? "" : " ") + line.trimmed();
    }
    // The last paragraph may have no empty line after it and would be lost without this.
    flush();
    if (inList)
        html += "</ul>";
    return html;
}

// Open loads a file and the Show methods pick a topic from it, so Open comes first. Each lookup
// that finds nothing falls back to ShowIndex, which is also where a load error is displayed.
class HelpViewer : public QWidget {
  public:
    HelpViewer() {
        setObjectName("korvanHelpWindow");
        // Closing destroys the viewer, which in turn clears g_viewer.
        setAttribute(Qt::WA_DeleteOnClose);
        resize(560, 480);
        browser_ = new QTextBrowser(this);
        browser_->setObjectName("korvanHelpViewer");
        // The browser would otherwise try to load a clicked link as a document. Here the click
        // goes to ShowTopic with the part after '#', so "#save" looks up "save".
        browser_->setOpenLinks(false);
        connect(browser_, &QTextBrowser::anchorClicked, this,
                [this](const QUrl& url) { ShowTopic(url.fragment()); });
        auto* index = new QPushButton(QString::fromUtf8("索引"), this);
        connect(index, &QPushButton::clicked, this, [this] { ShowIndex(); });
        auto* close = new QPushButton(QString::fromUtf8("閉じる"), this);
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(index);
        buttons->addStretch();
        buttons->addWidget(close);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(browser_);
    }

    // Replaces the loaded file and the window title only; the page on display stays until one of
    // the Show methods runs.
    void Open(const QString& name) {
        name_ = name;
        help_ = ReadHelpFile(name);
        setWindowTitle(QString::fromUtf8("ヘルプ - ") +
                       (help_.title.isEmpty() ? name : help_.title));
    }

    void ShowIndex() {
        if (!help_.error.isEmpty()) {
            // This path sets the page without showing the window; WinHelp does that itself at its
            // end.
            browser_->setHtml("<p>" + help_.error.toHtmlEscaped() + "</p>");
            return;
        }
        for (const Topic& t : help_.topics)
            if (t.id == "index")
                return Show(t);
        // Stands in for a missing index topic. Its links carry no labels, so Inline fills in the
        // title of each topic.
        Topic all{"index", QString::fromUtf8("索引"), {}, -1, {}};
        for (const Topic& t : help_.topics)
            all.lines << "- [[" + t.id + "]]";
        Show(all);
    }

    // If several topics carry the same number, the first in the file is shown.
    void ShowContext(long context) {
        for (const Topic& t : help_.topics)
            if (t.context == context && help_.error.isEmpty())
                return Show(t);
        ShowIndex();
    }

    void ShowTopic(const QString& id) {
        for (const Topic& t : help_.topics)
            if (t.id == id)
                return Show(t);
        ShowIndex();
    }

    const QString& Name() const { return name_; }

  private:
    void Show(const Topic& t) {
        browser_->setHtml(TopicHtml(t, help_));
        show();
        raise();
    }

    QTextBrowser* browser_;
    HelpFile help_;
    QString name_;
};

// A QPointer turns null when its widget is destroyed, so a call after the user closed the viewer
// creates a new one instead of using a dead pointer.
QPointer<HelpViewer> g_viewer;

} // namespace
} // namespace win16::user

using namespace win16;
using namespace win16::user;

// ---- WinHelp: our help viewer shows the file; one viewer per program ----
BOOL WinHelp(HWND owner, LPCSTR helpFile, UINT command, DWORD data) {
    EnsureApplication();
    if (command == HELP_QUIT) {
        if (g_viewer)
            g_viewer->close();
        g_viewer = nullptr; // it goes once Qt's loop runs: the next help opens a new one
        return TRUE;
    }
    if (!helpFile)
        return FALSE;
    const QString name = QString::fromStdString(SystemPath(helpFile));
    if (!g_viewer)
        g_viewer = new HelpViewer;
    FrameQtDialog(g_viewer, owner);
    g_viewer->Open(name);
    switch (command) {
    case HELP_CONTEXT:
        g_viewer->ShowContext(long(data));
        break;
    case HELP_INDEX:
    case HELP_SETINDEX:
        g_viewer->ShowIndex();
        break;
    default:
        qCDebug(lcDialogs) << "stub: WinHelp command" << command << "shows the index";
        g_viewer->ShowIndex();
        break;
    }
    g_viewer->show();
    return TRUE;
}
