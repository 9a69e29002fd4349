/*
  007_open_invoices.sql - the card list reads the open invoices of each card
  through an index on the card and the status, instead of walking every
  invoice the card ever had.
*/
create index ix_invoice_card_open on invoice_card (accountcardid, status, year_, month_);
