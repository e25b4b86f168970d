/*
 * Builds the end-user licence agreement as one text. It makes a list of paragraphs and joins them,
 * putting the given title into three places. The result is a heading framed by rules, a notice,
 * definitions and four numbered sections.
 */
#include "startup/AgreementText.h"

#include <QStringList>

// The title appears upper-cased in the heading, and as given in the notice and in the liability
// section. For example, a title "Field" gives the heading line "FIELD END-USER LICENSE AGREEMENT".
QString agreementText(const QString &title)
{
    // A rule of 41 equals signs is put above and below the heading line, so the heading reads as a
    // framed block of three lines.
    const QString rule(41, '=');
    // Each list element is one paragraph. The heading's three lines are joined by single CRLF
    // pairs inside the first element, so the later join keeps them together with no blank line
    // between them. The quotes around defined terms are escaped quote characters that stay in the
    // text.
    const QStringList paragraphs = {
        rule + "\r\n" + title.toUpper() + " END-USER LICENSE AGREEMENT\r\n" + rule,
        "NOTICE TO USER: This End-User License Agreement (\"Agreement\") is a legal agreement between you, "
        "either an individual or a single entity (\"You\"), and Harrowby (\"Licensor\") for the software "
        "product named " + title + ", which includes the computer program, the delivered database, the map "
        "and report layouts, the help movies and guide, and any printed or electronic documentation "
        "(together, the \"Software\"). By installing, copying or otherwise using the Software, You agree to "
        "be bound by the terms of this Agreement. If You do not agree to these terms, do not install or use "
        "the Software, and remove every copy of it from Your computers.",
        "DEFINITIONS. \"Computer\" means a single desktop or portable computer under Your control. "
        "\"Records\" means the maps, pastures, batches of animals, observations, objects, activities, "
        "settings and any other data that You enter into the Software or that the Software computes from "
        "Your entries. \"Update\" means a later version of the Software that Licensor makes available to You. "
        "\"Transfer Services\" means the remote backup, restore, update and help download services that the "
        "Software reaches over a network connection.",
        "1. GRANT OF LICENSE. Licensor grants You a non-exclusive, non-transferable license to install and use "
        "one copy of the Software on one Computer for the management of Your own grazing operation. You may "
        "make one copy of the Software for archival purposes only. The Software is licensed, not sold: "
        "Licensor keeps all title to and rights in the Software, and every right not expressly granted in "
        "this Agreement is reserved to Licensor.",
        "2. RESTRICTIONS. You may not rent, lease, lend, sell, sublicense or otherwise transfer the Software "
        "to any other party. You may not reverse engineer, decompile or disassemble the Software, except and "
        "only to the extent that applicable law expressly permits it despite this restriction. You may not "
        "remove or alter any notice of copyright, trade mark or other proprietary right on or in the "
        "Software. Use of the Transfer Services is subject to the account that Licensor or Your dealer sets "
        "up for Your installation, and may be suspended when that account is closed.",
        "3. YOUR RECORDS. Your Records belong to You. The Software keeps them in files on Your Computer, and a "
        "remote backup sends a copy of them to the backup server named in Your installation. Licensor will "
        "not use, sell or disclose a backup of Your Records except to restore it to You at Your request. "
        "You are responsible for keeping Your own copies of Your Records and for checking the figures that "
        "the Software shows before You rely on them in decisions about Your animals, Your pastures or Your "
        "business.",
        "4. DISCLAIMER OF WARRANTY AND LIMITATION OF LIABILITY. The Software is provided \"AS IS\", without "
        "warranty of any kind, either express or implied, including but not limited to the implied "
        "warranties of merchantability and fitness for a particular purpose. The entire risk as to the "
        "results and performance of the Software is assumed by You. In no event shall Licensor or its "
        "suppliers be liable for any damages whatsoever (including, without limitation, damages for loss of "
        "profits, business interruption, loss of livestock, loss of forage or loss of information) arising "
        "out of the use of or inability to use " + title + ", even if Licensor has been advised of the "
        "possibility of such damages. Because some jurisdictions do not allow the exclusion or limitation of "
        "liability for consequential or incidental damages, the above limitation may not apply to You. This "
        "Agreement is governed by the laws of the place where You acquired the Software. If any provision of "
        "this Agreement is held to be unenforceable, the remaining provisions remain in full force.",
    };
    // Paragraphs are separated by two CRLF pairs, which leaves one empty line between each. The
    // text keeps Windows line ends throughout, whatever platform runs it.
    return paragraphs.join("\r\n\r\n");
}
