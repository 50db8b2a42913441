#!/usr/bin/python3
"""The system's own texts on a Russian desktop (LANG=ru_RU.UTF-8): the
buttons of the program's message boxes and the open-picture dialog speak
the desktop's language, the program's own texts the language chosen in it.

Usage: system_texts_e2e.py PROGRAM SCENARIO [SCREENSHOT_DIR]
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, Scenario, main, wait_until  # noqa: E402
from dialogs import OPEN_TITLE, open_picture_chooser  # noqa: E402
from session import RUSSIAN, PromptSession, check  # noqa: E402

# Qt's English texts of the open-picture dialog, none of which may show.
ENGLISH_FILE_DIALOG = ("Look in:", "File name:", "Files of type:", "Open", "Cancel")


def russian_desktop(d):
    """The program's environment as on a Russian desktop. Where the system
    has no Russian locale, one is made from the locale sources in the
    desktop's own folder."""
    for key in ("LC_ALL", "LC_MESSAGES", "LANGUAGE"):
        d.env.pop(key, None)
    d.env["LANG"] = "ru_RU.UTF-8"
    have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    if "ru_RU.utf8" not in have:
        folder = os.path.join(d.work, "locales")
        os.makedirs(folder, exist_ok=True)
        made = subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8",
                               os.path.join(folder, "ru_RU.UTF-8")], capture_output=True, text=True)
        check(made.returncode == 0, f"no Russian locale could be made: {made.stderr}")
        d.env["LOCPATH"] = folder


class RussianDesktopSession(PromptSession):
    def start(self):
        russian_desktop(self.d)
        return super().start()

    def buttons(self):
        app = Desktop.application()
        return [name for role, name in Desktop.texts(app) if role == "push button"] if app else []


def question_buttons(s):
    """The refusal's question, with the Russian interface: its buttons read
    "OK" and "Отмена" (the system's), its text stays the program's."""
    s.start_strict(0)
    window = s.prompt(RUSSIAN, timeout=120)
    s.expect_texts(RUSSIAN)
    s.click_button(window, 159)
    s.box("Вашим глазам нужен отдых.", window)
    wait_until("the question's buttons", lambda: "Отмена" in s.buttons())
    time.sleep(0.5)
    s.d.screenshot("russian_desktop_question")
    buttons = s.buttons()
    check("OK" in buttons and "Cancel" not in buttons, f"the question's buttons read {buttons}")
    s.d.key("Escape")
    s.box("Потом не говорите,что Вас не предупреждали.", window)
    s.d.key("Return")
    wait_until("the prompt to close", lambda: not s.d.mapped(window))
    check(s.proc.poll() is None, "the program ended")


def open_picture(s):
    """The English interface on the Russian desktop: the tray menu speaks
    English (the program's own), the open-picture dialog Russian."""
    icon = s.start()
    s.past_start_up()
    _, _, _, _, dialog = open_picture_chooser(s, icon)

    def texts():
        """What the open-picture dialog's window says (the settings dialog
        under it speaks the program's language)."""
        app = Desktop.application()
        for i in range(app.get_child_count() if app else 0):
            window = app.get_child_at_index(i)
            if window is not None and window.get_name() == OPEN_TITLE:
                return [name for _, name in Desktop.texts(window) if name]
        return []

    wait_until("the dialog's Russian buttons", lambda: "Отмена" in texts())
    s.d.screenshot("russian_desktop_open_picture")
    shown = texts()
    check("Открыть" in shown, f"no \"Открыть\" in the dialog: {shown}")
    english = [t for t in ENGLISH_FILE_DIALOG if t in shown]
    check(not english, f"the dialog still reads {english}")
    s.d.key("Escape")
    wait_until("the open-picture dialog to close", lambda: not s.d.mapped(dialog))
    check(s.proc.poll() is None, "the program ended")


SCENARIOS = {
    "question_buttons": Scenario(question_buttons, RussianDesktopSession),
    "open_picture": Scenario(open_picture, RussianDesktopSession),
}


if __name__ == "__main__":
    sys.exit(main(__doc__, SCENARIOS, name_prefix="system_texts_"))
