#!/usr/bin/python3
"""The reminder prompt of strict mode on a virtual desktop, used as a user would.

Usage: prompt_e2e.py PROGRAM SCENARIO [SCREENSHOT_DIR]
Each scenario stores a work interval of 0 minutes with strict mode on, so the
prompt comes up about a minute after start.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Scenario, main, wait_until  # noqa: E402
from session import ENGLISH, RUSSIAN, PromptSession, check  # noqa: E402


def prompt_english(s):
    started = s.start_strict(1)
    window = s.prompt(ENGLISH, timeout=120)
    waited = time.monotonic() - started
    check(50 < waited < 90, f"the prompt came {waited:.0f} s after start, not about 60 s")
    s.expect_texts(ENGLISH)
    check(s.outer_geometry(window) == (326, 154, 306, 88),
          f"the prompt lies at {s.outer_geometry(window)}")
    s.asks_for_no_buttons(window)
    s.d.screenshot("prompt_english")
    s.insists(window)
    s.click_button(window, 16)
    wait_until("the main window", s.main_window)
    wait_until("the prompt to close", lambda: not s.d.mapped(window))
    s.d.screenshot("prompt_english_begun")
    check(s.proc.poll() is None, "the program ended")


def prompt_russian_refused(s):
    s.start_strict(0)
    window = s.prompt(RUSSIAN, timeout=120)
    s.expect_texts(RUSSIAN)
    s.d.screenshot("prompt_russian")
    s.click_button(window, 159)
    s.box("Вашим глазам нужен отдых.", window)
    check(s.d.mapped(window), "the prompt closed under the question")
    s.d.screenshot("prompt_russian_question")
    s.d.key("Escape")
    s.box("Потом не говорите,что Вас не предупреждали.", window)
    check(s.d.mapped(window), "the prompt closed under the warning")
    s.d.key("Return")
    wait_until("the prompt to close", lambda: not s.d.mapped(window))
    check(s.main_window() is None, "the main window opened after a refusal")
    check(s.proc.poll() is None, "the program ended")


SCENARIOS = {
    "english": Scenario(prompt_english, PromptSession),
    "russian_refused": Scenario(prompt_russian_refused, PromptSession),
}


if __name__ == "__main__":
    sys.exit(main(__doc__, SCENARIOS, name_prefix="prompt_"))
