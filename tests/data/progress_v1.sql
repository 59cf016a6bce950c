-- The statements of the store's first format (PRAGMA user_version 1), for
-- the migration test: a store as a program of that format leaves it.
CREATE TABLE questions ( id INTEGER PRIMARY KEY, bank_id INTEGER NOT NULL, chapter INTEGER NOT NULL, hash TEXT NOT NULL, text TEXT NOT NULL, picture TEXT NOT NULL, answer1 TEXT NOT NULL, answer2 TEXT NOT NULL, answer3 TEXT NOT NULL, answer4 TEXT NOT NULL, correct INTEGER NOT NULL CHECK (correct BETWEEN 0 AND 4), UNIQUE (bank_id, hash));
CREATE TABLE exams ( id INTEGER PRIMARY KEY, started TEXT NOT NULL, ended TEXT NOT NULL, exam_type INTEGER NOT NULL CHECK (exam_type BETWEEN 1 AND 4), question_count INTEGER NOT NULL, correct INTEGER NOT NULL, percentage INTEGER NOT NULL, passed INTEGER NOT NULL CHECK (passed IN (0, 1)), clock_seconds INTEGER NOT NULL, ended_by TEXT NOT NULL CHECK (ended_by IN ('clock', 'last_confirmation', 'escape')));
CREATE INDEX exams_by_start ON exams (started);
CREATE TABLE answers ( exam_id INTEGER NOT NULL REFERENCES exams (id), position INTEGER NOT NULL, question_id INTEGER NOT NULL REFERENCES questions (id), marked INTEGER NOT NULL CHECK (marked BETWEEN 0 AND 4), correct INTEGER NOT NULL CHECK (correct BETWEEN 0 AND 4), confirmed INTEGER NOT NULL CHECK (confirmed IN (0, 1)), seconds INTEGER NOT NULL, times_shown INTEGER NOT NULL, PRIMARY KEY (exam_id, position)) WITHOUT ROWID;
CREATE INDEX answers_by_question ON answers (question_id);
PRAGMA user_version = 1;
