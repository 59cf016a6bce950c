-- Small bank: NULL flags and NULL SOSTO, a two-answer question, a question
-- of one set only, a duplicated answer key (the first row must win).
INSERT INTO EROTISEISN VALUES (1, 1, 10, 'Πόσα Ohm έχει ο αντιστάτης;', '0', 1, 1, NULL, NULL);
INSERT INTO EROTISEISN VALUES (2, 2, 600, 'Τι σημαίνει QRZ;', 'qrz', NULL, 1, 1, 0);
INSERT INTO EROTISEISN VALUES (3, NULL, 700, NULL, NULL, 0, NULL, 1, 1);
INSERT INTO EROTISEISN VALUES (4, 4, 800, 'Τι μετρά το SWR;', '0', 1, 0, 1, 0);
INSERT INTO apantiseisN VALUES (1, 10, 1, '10 Ω', 0);
INSERT INTO apantiseisN VALUES (2, 10, 2, '100 Ω', -1);
INSERT INTO apantiseisN VALUES (3, 10, 3, '1 kΩ', 1);
INSERT INTO apantiseisN VALUES (4, 10, 4, '10 kΩ', NULL);
INSERT INTO apantiseisN VALUES (5, 10, 1, 'διπλότυπο', -1);
INSERT INTO apantiseisN VALUES (6, 600, 1, 'Ποιος με καλεί;', NULL);
INSERT INTO apantiseisN VALUES (7, 600, 2, 'Ποιο είναι το σήμα μου;', -1);
INSERT INTO apantiseisN VALUES (8, 700, 1, NULL, NULL);
INSERT INTO apantiseisN VALUES (9, 700, 2, 'Β', -1);
