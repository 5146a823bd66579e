<?xml version="1.0" encoding="UTF-8"?>
<!-- The English verification report (IDR_REPORTVERIF). It lays out the engine's
     report description: <report kind verdict document format> with one
     <signature> per signer. The verdict comes first, in words and colour; every
     signature has its own block. One column: fits a narrow window, prints on A4. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:template name="time">
    <xsl:param name="iso"/>
    <xsl:choose>
      <xsl:when test="string-length($iso) &gt;= 19">
        <xsl:value-of select="concat(substring($iso, 1, 10), ' ', substring($iso, 12, 8), ' UTC')"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$iso"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="/report">
    <xsl:variable name="doubtful" select="count(signature[@indication != 'TOTAL-PASSED']) &gt; 0"/>
    <html lang="en">
      <head>
        <meta charset="UTF-8"/>
        <meta name="viewport" content="width=device-width, initial-scale=1"/>
        <title>Verification of <xsl:value-of select="@document"/></title>
        <style>
*{box-sizing:border-box}
body{font-family:'DejaVu Sans',Arial,sans-serif;font-size:10pt;color:#222;margin:12px;overflow-wrap:anywhere;word-break:break-word}
header{display:flex;align-items:center;gap:12px;border-bottom:2px solid #132A52;padding-bottom:6px;margin-bottom:10px}
header img{height:40px;width:auto}
h1{font-size:1.3em;margin:0;color:#132A52}
h2{font-size:1.05em;margin:0 0 .3em}
.verdict{padding:.6em .8em;border:2px solid;border-radius:4px;margin:0 0 1em;font-weight:bold}
.verdict p{margin:.2em 0 0;font-weight:normal}
.valid{border-color:#1b7a2e;background:#eaf6ec;color:#0f4d1c}
.invalid{border-color:#b3261e;background:#fbeaea;color:#7a130e}
.doubtful{border-color:#a86200;background:#fff4e0;color:#633900}
.none{border-color:#777;background:#f2f2f2;color:#333}
section{border:1px solid #bbb;border-left:6px solid #777;border-radius:3px;padding:.6em .8em;margin:0 0 1em;break-inside:avoid;page-break-inside:avoid}
section.ok{border-left-color:#1b7a2e}section.bad{border-left-color:#b3261e}section.unsure{border-left-color:#a86200}
.state{font-weight:bold;margin:0 0 .4em}
section.ok .state{color:#1b7a2e}section.bad .state{color:#b3261e}section.unsure .state{color:#a86200}
dl{margin:0;display:grid;grid-template-columns:minmax(7em,max-content) minmax(0,1fr);gap:.2em .9em}
dt{color:#555}dd{margin:0}
@media (max-width:420px){dl{grid-template-columns:minmax(0,1fr)}}
@media print{body{margin:0;font-size:9.5pt}@page{size:A4;margin:15mm}.verdict,section{-webkit-print-color-adjust:exact;print-color-adjust:exact}}
        </style>
      </head>
      <body>
        <header>
          <img src="logo.jpg" alt="Corvane"/>
          <h1>Verification of <xsl:value-of select="@document"/></h1>
        </header>
        <xsl:choose>
          <xsl:when test="@verdict = 'valid' and not($doubtful)">
            <div class="verdict valid" role="status">All signatures are valid.</div>
          </xsl:when>
          <xsl:when test="@verdict = 'valid'">
            <div class="verdict doubtful" role="status">All signatures are valid.<p>The status of some certificates could not be confirmed: see each signature.</p></div>
          </xsl:when>
          <xsl:when test="@verdict = 'none'">
            <div class="verdict none" role="status">The document has no signatures.</div>
          </xsl:when>
          <xsl:otherwise>
            <div class="verdict invalid" role="status">The document's signatures are NOT all valid.</div>
          </xsl:otherwise>
        </xsl:choose>
        <xsl:apply-templates select="signature"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="signature">
    <xsl:variable name="tone">
      <xsl:choose>
        <xsl:when test="@indication = 'TOTAL-PASSED'">ok</xsl:when>
        <xsl:when test="@indication = 'TOTAL-FAILED'">bad</xsl:when>
        <xsl:otherwise>unsure</xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <section class="{$tone}">
      <h2>Signature <xsl:value-of select="@number"/>: <xsl:value-of select="@signer"/></h2>
      <p class="state">
        <xsl:choose>
          <xsl:when test="$tone = 'ok'">valid</xsl:when>
          <xsl:when test="$tone = 'bad'">INVALID</xsl:when>
          <xsl:otherwise>INDETERMINATE</xsl:otherwise>
        </xsl:choose>
        <xsl:if test="string(@reasonEn)">: <xsl:value-of select="@reasonEn"/></xsl:if>
      </p>
      <dl>
        <dt>Signer</dt><dd><xsl:value-of select="@signer"/></dd>
        <dt>Issuer</dt><dd><xsl:value-of select="@issuer"/></dd>
        <dt>Serial number</dt><dd><xsl:value-of select="@serial"/></dd>
        <dt>Signed at</dt><dd><xsl:call-template name="time"><xsl:with-param name="iso" select="@signingTime"/></xsl:call-template></dd>
        <dt>Time stamp</dt>
        <dd>
          <xsl:choose>
            <xsl:when test="string(@timestampTime)"><xsl:call-template name="time"><xsl:with-param name="iso" select="@timestampTime"/></xsl:call-template></xsl:when>
            <xsl:otherwise>none</xsl:otherwise>
          </xsl:choose>
        </dd>
        <dt>Signature value</dt>
        <dd><xsl:choose><xsl:when test="@signatureValid = 'true'">valid</xsl:when><xsl:otherwise>INVALID</xsl:otherwise></xsl:choose></dd>
        <dt>Certificate chain</dt>
        <dd>
          <xsl:choose>
            <xsl:when test="@valid = 'true'">valid at <xsl:call-template name="time"><xsl:with-param name="iso" select="@when"/></xsl:call-template></xsl:when>
            <xsl:otherwise>NOT valid</xsl:otherwise>
          </xsl:choose>
        </dd>
        <dt>Certificate status</dt>
        <dd><xsl:value-of select="@status"/><xsl:if test="string(@statusDetail)"> (<xsl:value-of select="@statusDetail"/>)</xsl:if></dd>
        <dt>Indication</dt>
        <dd><xsl:value-of select="@indication"/><xsl:if test="string(@subIndication)"> / <xsl:value-of select="@subIndication"/></xsl:if></dd>
      </dl>
    </section>
  </xsl:template>
</xsl:stylesheet>
