/*
  020_keys_indexes.sql - foreign keys and indexes.

  Rule for foreign keys:
  - Registers that are only ever deactivated (account, club, client, card,
    chart account, batch) refuse deletion while referenced, so history
    cannot lose its owner.
  - Rows that belong to a parent go with it (on delete cascade): the plans
    of a membership, the payments of a batch, the lines and payments of a
    sale, the scheduled credits of a plan, the daily balances of an account.
  - Links that are only informative are cleared (on delete set null): a
    deleted plan leaves its recurrence and its registered movements in place,
    and a deleted movement frees its scheduled credit.
  - A membership is deleted for real by the program. It is refused while a
    batch, a movement or a sale line refers to it, its plans go with it.
  - A sale payment that produced forecasts cannot be deleted.

  Firebird indexes every foreign key by itself, so the indexes below only
  cover the other lookups, orders and joins the program runs.
*/

/* ---------------------------------------------------------------- registers */

alter table account_club
  add constraint fk_account_club_account foreign key (accountid) references account (id),
  add constraint fk_account_club_club foreign key (clubid) references club (id);

alter table club_quote
  add constraint fk_club_quote_club foreign key (clubid) references club (id);

alter table aclub_signature_point
  add constraint fk_aclub_sp_account_club foreign key (accountclubid)
      references account_club (id) on delete cascade,
  add constraint fk_aclub_sp_account_card foreign key (accountcardid)
      references account_card (id);

alter table aclub_signature_point_dates
  add constraint fk_aclub_spd_signature_point foreign key (signaturepointid)
      references aclub_signature_point (id) on delete cascade,
  add constraint fk_aclub_spd_inventory foreign key (inventoryid)
      references inventory (id) on delete set null;

/* ------------------------------------------------------------------- points */

alter table batch
  add constraint fk_batch_account_club foreign key (accountclubid) references account_club (id),
  add constraint fk_batch_account_club_source foreign key (accountclubsourceid) references account_club (id);

alter table batch_payment
  add constraint fk_batch_payment_batch foreign key (batchid)
      references batch (id) on delete cascade,
  add constraint fk_batch_payment_account_card foreign key (accountcardid) references account_card (id),
  add constraint fk_batch_payment_plan foreign key (planid) references plan_type (id);

alter table inventory
  add constraint fk_inventory_account_club foreign key (accountclubid) references account_club (id),
  add constraint fk_inventory_batch foreign key (batchid) references batch (id),
  add constraint fk_inventory_signature_point foreign key (signaturepointid)
      references aclub_signature_point (id) on delete set null,
  add constraint fk_inventory_sales foreign key (salesid) references sales (id);

/* -------------------------------------------------------------------- sales */

alter table sales
  add constraint fk_sales_client foreign key (clientid) references client (id);

alter table sales_miles
  add constraint fk_sales_miles_sales foreign key (salesid)
      references sales (id) on delete cascade,
  add constraint fk_sales_miles_account_club foreign key (accountclubid) references account_club (id);

alter table sales_payment
  add constraint fk_sales_payment_sales foreign key (salesid)
      references sales (id) on delete cascade,
  add constraint fk_sales_payment_plan foreign key (planid) references plan_type (id),
  add constraint fk_sales_payment_account_card foreign key (accountcardid) references account_card (id);

alter table ticket_sale
  add constraint fk_ticket_sale_client foreign key (clientid) references client (id);

/* ------------------------------------------------------------------ finance */

alter table plan_balance_day
  add constraint fk_plan_balance_day_plan foreign key (planid)
      references plan_type (id) on delete cascade;

alter table plan_balance_total
  add constraint fk_plan_balance_total_plan foreign key (planid)
      references plan_type (id) on delete cascade;

alter table financial_forecast
  add constraint fk_forecast_plan foreign key (planid) references plan_type (id),
  add constraint fk_forecast_batch_payment foreign key (batchpaymentid) references batch_payment (id),
  add constraint fk_forecast_invoice_card foreign key (invoicecardid) references invoice_card (id),
  add constraint fk_forecast_account_card foreign key (accountcardid) references account_card (id),
  add constraint fk_forecast_sales_payment foreign key (salespaymentid) references sales_payment (id);

alter table financial
  add constraint fk_financial_plan foreign key (planid) references plan_type (id);

alter table financial_recurrence
  add constraint fk_recurrence_plan foreign key (planid) references plan_type (id),
  add constraint fk_recurrence_signature_point foreign key (signatureid)
      references aclub_signature_point (id) on delete set null,
  add constraint fk_recurrence_account_card foreign key (accountcardid) references account_card (id);

alter table bank_statement
  add constraint fk_bank_statement_plan foreign key (planid) references plan_type (id);

alter table bank_statement_line
  add constraint fk_statement_line_statement foreign key (statementid)
      references bank_statement (id) on delete cascade;

/* -------------------------------------------------------------------- cards */

alter table account_card
  add constraint fk_account_card_account foreign key (accountid) references account (id);

alter table invoice_card
  add constraint fk_invoice_card_account_card foreign key (accountcardid) references account_card (id);

/* ------------------------------------------------------------------ indexes */

-- Kept few on purpose: a fresh database has no index statistics, and an
-- index that only serves an order the query has to sort anyway can lure
-- the optimizer away from the right one.

-- Typed numbers: the seq triggers skip numbers already in use.
create index ix_client_seq on client (seq);
create index ix_plan_type_seq on plan_type (seq);

-- Lists ordered by name or number.
create index ix_account_name on account (name);
create index ix_club_name on club (name);
-- the latest quote of a club on or before a day: one seek
create descending index ix_club_quote_desc on club_quote (clubid, quotedat);
create index ix_client_name on client (name);
create index ix_plan_type_name on plan_type (name);
create index ix_account_card_name on account_card (name);
create index ix_sales_seq on sales (seq);

-- Batch list, newest first.
create descending index ix_batch_createdat_desc on batch (createdat);

-- Running balance of a membership: the last movement before a moment
-- (descending) and the movements from a moment on (ascending).
create index ix_inventory_ac_createdat on inventory (accountclubid, createdat);
create descending index ix_inventory_ac_createdat_desc on inventory (accountclubid, createdat);
-- The sales and transfers out of a membership on a day, whose cost is the average
-- of the end of that day.
create index ix_inventory_ac_type_createdat on inventory (accountclubid, pointtype, createdat);
-- The lots of a membership still holding points, the one expiring first first
-- and, on one day, in the order of the walk;
-- the outgoing movements that still have uncovered K, the oldest first; the
-- loss of a lot.
create index ix_inventory_open on inventory (accountclubid, openexpiry, createdat);
create index ix_inventory_uncovered on inventory (accountclubid, uncoveredat);
create index ix_inventory_lotid on inventory (lotid);
-- The uses a walk from a moment gives back; those of one outgoing movement.
create index ix_lot_use_usedat on inventory_lot_use (accountclubid, usedat);
create index ix_lot_use_outid on inventory_lot_use (outid);

-- The days of an account from the latest back.
create descending index ix_plan_balance_day_desc on plan_balance_day (planid, factday);

-- Forecasts of a card due in a month (invoices), rows of one payment.
create index ix_forecast_card_dueat on financial_forecast (accountcardid, dueat);
-- The open invoices of a card, without reading its closed history.
create index ix_invoice_card_open on invoice_card (accountcardid, status, year_, month_);
create index ix_forecast_closeid on financial_forecast (closeid);
-- The two rows of one transfer or invoice advance.
create index ix_forecast_pairid on financial_forecast (pairid);

-- Entries of one account on one day (daily balance), rows of one payment.
create index ix_financial_plan_paidat on financial (planid, paidat);
create index ix_financial_closeid on financial (closeid);
create index ix_financial_pairid on financial (pairid);
-- The pending lines of an account in their order (matching), and the line a
-- payment settles.
create index ix_statement_line_pending on bank_statement_line (planid, ignored, closeid, postedat, lineno);
create index ix_statement_line_closeid on bank_statement_line (closeid);
