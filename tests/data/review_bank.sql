-- Review bank: four-answer questions with and without a picture, a two-answer
-- question outside the KAT1_A set, a question with no correct answer, and
-- picture names that are missing or not plain file names.
INSERT INTO EROTISEISN VALUES (1, 1, 10, 'Πόσα Ohm έχει ο αντιστάτης;', '0', 1, 1, 1, 1);
INSERT INTO EROTISEISN VALUES (2, 1, 11, 'Ποιο είναι το πηνίο;', 'coil', 1, 1, 1, 1);
INSERT INTO EROTISEISN VALUES (3, 1, 12, 'Τι μετρά το βολτόμετρο;', '0', 1, 1, 1, 1);
INSERT INTO EROTISEISN VALUES (4, 2, 600, 'Τι σημαίνει QRZ;', '0', 1, 1, 1, 0);
INSERT INTO EROTISEISN VALUES (5, 3, 700, 'Ποιος εκδίδει την άδεια;', '0', 1, 1, 1, 1);
INSERT INTO EROTISEISN VALUES (6, 4, 800, 'Τι δείχνει η εικόνα;', 'missing', 1, 1, 1, 1);
INSERT INTO EROTISEISN VALUES (7, 4, 801, 'Εικόνα έξω από τον φάκελο', '../outside', 1, 1, 1, 1);
INSERT INTO EROTISEISN VALUES (8, 4, 802, 'Εικόνα σε υποφάκελο', 'sub\outside', 1, 1, 1, 1);
INSERT INTO EROTISEISN VALUES (9, 4, 803, 'Εικόνα με όνομα ..', '..', 1, 1, 1, 1);
INSERT INTO apantiseisN VALUES (1, 10, 1, '10 Ω', 0);
INSERT INTO apantiseisN VALUES (2, 10, 2, '100 Ω', -1);
INSERT INTO apantiseisN VALUES (3, 10, 3, '1 kΩ', 0);
INSERT INTO apantiseisN VALUES (4, 10, 4, '10 kΩ', NULL);
INSERT INTO apantiseisN VALUES (5, 11, 1, 'Το Α', 0);
INSERT INTO apantiseisN VALUES (6, 11, 2, 'Το Β', 0);
INSERT INTO apantiseisN VALUES (7, 11, 3, 'Το Γ', -1);
INSERT INTO apantiseisN VALUES (8, 11, 4, 'Το Δ', 0);
INSERT INTO apantiseisN VALUES (9, 12, 1, 'Τάση', -1);
INSERT INTO apantiseisN VALUES (10, 12, 2, 'Ρεύμα', 0);
INSERT INTO apantiseisN VALUES (11, 12, 3, 'Ισχύ', 0);
INSERT INTO apantiseisN VALUES (12, 12, 4, 'Αντίσταση', 0);
INSERT INTO apantiseisN VALUES (13, 600, 1, 'Ποιος με καλεί;', 0);
INSERT INTO apantiseisN VALUES (14, 600, 2, 'Ποιο είναι το σήμα μου;', -1);
INSERT INTO apantiseisN VALUES (15, 700, 1, 'Η Περιφέρεια', 0);
INSERT INTO apantiseisN VALUES (16, 700, 2, 'Το Υπουργείο', 0);
INSERT INTO apantiseisN VALUES (17, 700, 3, 'Ο Δήμος', 0);
INSERT INTO apantiseisN VALUES (18, 700, 4, 'Η ΕΕΤΤ', 0);
INSERT INTO apantiseisN VALUES (19, 800, 1, 'Πυκνωτή', -1);
INSERT INTO apantiseisN VALUES (20, 800, 2, 'Πηνίο', 0);
INSERT INTO apantiseisN VALUES (21, 801, 1, 'Α', -1);
INSERT INTO apantiseisN VALUES (22, 801, 2, 'Β', 0);
INSERT INTO apantiseisN VALUES (23, 802, 1, 'Α', -1);
INSERT INTO apantiseisN VALUES (24, 802, 2, 'Β', 0);
INSERT INTO apantiseisN VALUES (25, 803, 1, 'Α', -1);
INSERT INTO apantiseisN VALUES (26, 803, 2, 'Β', 0);
